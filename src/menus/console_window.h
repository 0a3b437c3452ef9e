// The developer console: a panel that slides down from the top of the screen over every screen.
// A typed line (or a line of a script file) shows or sets a console variable or runs a console
// command; the log mirrors its important lines into it. Key 192 (left of 1) opens and closes it,
// with Shift the panel covers the whole screen; Tab completes names, Up and Down walk the
// history.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/colour.h"
#include "core/math/vector.h"
#include "gui/text_list.h"
#include "platform/system/events.h"

namespace w9 {

class EditBox;
class TextureResource;

// A command's handler gets the words of the line, its own name first.
using ConsoleHandler = std::function<void(std::span<const std::string> words)>;

struct ConsoleCommand {
    std::string Name;
    ConsoleHandler Handler;
    // Refused in network games, neither completed nor listed, and marks the game as cheated.
    bool Cheat = false;
};

class Console {
public:
    enum class Mode : int { Normal = 0, Full = 1 };

    static constexpr int NormalLines = 14;
    static constexpr int ToggleKey = 192;
    static constexpr float SlideSpeed = 1000;  // layout pixels a second
    static constexpr Argb KnownEcho = 0xFFC8C8C8u;
    static constexpr Argb UnknownEcho = 0xFFFF0000u;
    static constexpr Argb OutputColour = 0xFFF7F6FAu;
    static constexpr std::size_t EchoLength = 128;
    // Scripts that run scripts stop this deep.
    static constexpr int MaxScriptDepth = 8;

    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // True when the console took the key: every key while it shows, only the toggle key else.
    bool HandleKey(int key);
    // A typed character for the edit line while the console shows.
    bool HandleCharacter(std::uint8_t code);
    // Runs one line: a variable line, else the commands of that name, else the help line.
    void Execute(std::string_view line);
    void PrintLine(std::string_view text, Argb colour = OutputColour);
    // Runs every line of a script file; a missing file does nothing. Answers whether it ran.
    bool RunScript(std::string_view fileName);

    void Show(Mode mode, bool atOnce);
    void SetMode(Mode mode);
    void Hide();
    bool Shown() const;
    void Draw(float frameTime);

    // Kept in name order (any letter case); a name sorts after its equals.
    void RegisterCommand(std::string name, ConsoleHandler handler, bool cheat = false);

    const TextList& Output() const { return m_Output; }
    EditBox& EditLine() { return *m_Edit; }
    const std::deque<std::string>& History() const { return m_History; }
    float Offset() const { return m_Offset; }
    Mode CurrentMode() const { return m_Mode; }
    int Slide() const { return m_Slide; }

private:
    int VisibleRows() const;
    float HiddenOffset() const;
    float NormalOffset() const;
    float TargetOffset(Mode mode) const;
    void Complete();
    void Remember(std::string_view line);
    void StepSlide(float frameTime);
    void Place();

    Mode m_Mode = Mode::Normal;
    float m_Offset = 0;
    int m_LineHeight = 1;
    int m_Slide = 0;
    TextList m_Output;
    std::unique_ptr<EditBox> m_Edit;
    std::vector<ConsoleCommand> m_Commands;
    std::deque<std::string> m_History;  // newest first
    std::size_t m_HistoryCursor = 0;
    int m_ScriptDepth = 0;
    bool m_ToggleCharacterDue = false;
    TextureResource* m_Body = nullptr;
    TextureResource* m_EditBack = nullptr;
};

// The next word of a console line: blanks are skipped, a double-quoted word keeps its blanks.
// `consumed` tells how many characters it took; no word at the end of the text.
std::optional<std::string> SplitConsoleWord(std::string_view text, std::size_t& consumed);
std::vector<std::string> SplitConsoleLine(std::string_view line);

// What the developer console keeps for the game, a member of the world: the console, made when it
// is first needed and released at shutdown, and what its commands leave behind.
struct ConsoleRecord {
    std::unique_ptr<Console> Window;
    bool CheatsUsed = false;
    bool DeveloperModeFlag = true;  // cleared by the first greeting
    // The side the last console group was put on; it is remembered after the side went.
    int LoadedGroupSide = -1;
    // The hold offset being edited for the model in the selected character's hands: the angles
    // in radians and the place.
    Vector3 AttachAngles;
    Vector3 AttachPosition;
    // Debugging switches that nothing reads; the commands' lasting effect is the cheat mark.
    struct DebugSwitches {
        bool Visibility = false;
        std::string VisibilityName;
        bool DrawSides = false;
        bool SkyGlow = true;
        bool WorldPositions = false;
        bool AiDisabled = true;
        bool SuperShot = false;
        bool UnlockAllDoors = false;
    };
    DebugSwitches Switches;
};
// Null where none is installed, as in tests that need no console.
ConsoleRecord* FindConsoleRecord();

// The console, or null before it starts.
Console* FindConsole();
// Creates the console, registers the commands and runs "autoexec".
void StartConsole();
// Every key goes here before the game sees it; true when the console took it.
bool ConsoleKeyInput(int key);
// Keys and typed characters for the console while no input controller takes them first; true
// when the console took the event.
bool ConsoleTakesInput(const Event& event);

// The commands of the game, registered when the console starts.
void RegisterConsoleCommands(Console& console);
// A cheat was used: the game is marked, and the hero's name label shows it.
void MarkCheatUsed();

}  // namespace w9
