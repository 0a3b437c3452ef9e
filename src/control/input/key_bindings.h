// What each key of the keyboard stands for: itself, or a command that the controller, the camera,
// the HUD and the screens look up instead of a fixed key. The table starts from its defaults and
// the player's "keys.cfg" overrides them; the key options screen edits it and writes the file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/game_path.h"

namespace w9 {

class TextReader;
class TextStream;

// Stored values: "keys.cfg" names them by text, saves and hints by number.
enum class KeyCommand : int {
    None = -99,
    CameraForward = -100,
    CameraBack = -101,
    CameraLeft = -102,
    CameraRight = -103,
    CameraUp = -104,
    CameraDown = -105,
    SightOverlay = -106,
    Stand = -107,
    Crouch = -108,
    Run = -109,
    LieDown = -110,
    RaiseWeapons = -111,
    Pause = -112,
    Stop = -113,
    NextMercenary = -114,
    StrategicMap = -116,
    Inventory = -117,
    QuickSave = -122,
    QuickLoad = -124,
    Screenshot = -125,
    SaveScreen = -126,
    LoadScreen = -127,
    FastCamera = -128,
    Alternative = -129,
    Squad1 = -130,
    Squad2 = -131,
    Squad3 = -132,
    Squad4 = -133,
    Squad5 = -134,
    Squad6 = -135,
    StandSprint = -139,
    CrouchRun = -140,
    ForceAttack = -146,
    AimPoint = -147,
    PickUp = -148,
    Ground = -149,
    SnapSingle = -151,
    SnapShort = -152,
    SnapAuto = -153,
    RoughSingle = -154,
    RoughShort = -155,
    RoughAuto = -156,
    AimedSingle = -157,
    AimedShort = -158,
    AimedAuto = -159,
    FireTypeUp = -162,
    FireTypeDown = -163,
    DropItem = -164,
    SelectAll = -165,
    SwapWeapon = -166,
    EyeView = -167,
    ToggleItem = -168,
    PoseUp = -169,
    PoseDown = -170,
    Faster = -171,
    Slower = -172,
    CameraBackToPose = -173,
    HardPauseOn = -174,
    HardPauseOff = -175,
    FloorUp = -176,
    FloorDown = -177,
    AutoSlicing = -178,
    ConfirmOrders = -179,
};

inline constexpr int KeyCount = 256;

class KeyBindings {
public:
    // Every key stands for itself, then the defaults except Shift, Ctrl and Alt, which keep
    // standing for themselves until the player resets the table.
    KeyBindings();

    // The value of an input code: -99 outside 0..255, else the key itself or its command.
    int CommandForKey(int code) const;
    // The lowest key bound to the command, -1 when none is.
    int FindKeyForCommand(KeyCommand command) const;
    // Keys outside 0..255 are ignored.
    void SetKey(int key, int value);
    void ClearAll();
    // Every key unbound, then all the defaults, Shift, Ctrl and Alt included.
    void ResetToDefaults();

    // Reads pairs of quoted texts, a command's name and a key's name; an unknown command skips
    // its pair and an unknown key its binding. Answers how many keys were bound.
    int Read(TextReader& reader);
    // Writes every bound key in ascending order as its command's name and its own name, back to
    // back on one line.
    void Write(TextStream& stream) const;

    // "keys.cfg" of the game folder replaces the table: every key stands for itself, then the
    // file's bindings. A missing file, or one that binds nothing, leaves the table as it is. Save
    // answers false (and logs why) when the file could not be written.
    void Load(const GamePath& file = GamePath("keys.cfg"));
    bool Save(const GamePath& file = GamePath("keys.cfg")) const;

    // The name of the key bound to the command, or the text for no key.
    std::string KeyNameForCommand(KeyCommand command) const;

private:
    void SetDefaults(bool withModifiers);

    std::array<int, KeyCount> m_Keys{};
};

// The names players read: localized where the text table has them.
std::string KeyName(int key);
std::optional<int> ParseKeyName(std::string_view text);
// Null for a code that is not a bindable command.
std::optional<std::string> CommandName(int code);
std::optional<KeyCommand> ParseCommandName(std::string_view text);

// The game's table; null before the application made it.
KeyBindings* FindKeyBindings();
// The command of a key as the installed table sees it (-99 without one).
int CommandOfKey(int code);
// Whether a key bound to the command is held now.
bool IsCommandKeyDown(KeyCommand command);

}  // namespace w9
