// The console variables: 34 tuning values that the developer console shows and sets by name and
// that other parts read directly. Thirteen are plain settings; the others are cheat and debugging
// values that can only be set, are refused in a network game and mark the game as cheated.
// Every start begins from the defaults; the start script "autoexec" is where to change them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

struct ConsoleVariables {
    int DoDrawFps = 0;
    int ConsoleActive = 0;
    int NoTex = 0;
    int VisibleSectorCheat = 0;
    int ShopCheat = 1;
    int ImmortalCheat = 0;
    int RandomAttackOn = 1;
    int DebugMMKeys = 0;
    int DebugMMDraw = 0;
    float StdMMFade = 0.7f;
    float TempFloat1 = 1.0f;
    float TempFloat2 = 0;
    float TempFloat3 = 0;
    float TempFloat4 = 0;
    float TempFloat5 = 0;
    float TempFloat6 = 0;
    int TestRNDPlacement = 0;
    int TrackMemory = 0;
    int SpotOnLaunching = 0;
    int RebuildSidesCount = 0;
    float ExplForce = -1.0f;
    int AlwaysIK = 0;
    float PhrasesCommonMinRelax = 1.0f;  // seconds between two speech phrases
    float ConsoleTime = 20.0f;           // seconds a line of the message log stays
    float LongMultPause = 10.0f;         // seconds of pause before the long-pause sound
    int DeferredTexturesLoading = 0;
    int ShowTips = 1;
    float EnemyFrameTime = 5.4f;  // seconds a new-enemy marker stays
    int FastSaveCount = 3;
    int AutoSaveCount = 3;
    int AutoSaveOnEnterSector = 1;
    int DedicatedServer = 0;
    int QuickLevels = 0;
    int HappyNewYear = 0;
};

// The world's block, filled with the defaults at start.
ConsoleVariables& ConsoleVars();

// The console variable DO_DRAW_FPS.
bool ShowsFramesPerSecond();
// The console variable AutoSaveOnEnterSector.
bool AutoSavesOnEnteringSectors();
// The console variable DedicatedServer.
bool IsDedicatedServer();

// What a console line did as a variable line.
enum class VariableLine {
    NotAVariable,  // the console treats it as a command
    Shown,         // a plain variable's value was printed
    Set,
    SetCheat,  // a cheat value was set: the game counts as cheated
};

// Offered every console line before the commands. A name alone shows a plain variable
// ("%s = %d [%d]", the value and the default), a name and a value sets it; cheat values are
// refused in a network game. Lines to print go to `reply`.
VariableLine SetConsoleVariable(std::span<const std::string> words, bool networkGame,
                                std::string& reply);
// Whether the name is one of the 34 (any letter case).
bool IsConsoleVariable(std::string_view name);
// The "$" command: the plain variables, with the default beside a changed value.
std::vector<std::string> ListConsoleVariables();

}  // namespace w9
