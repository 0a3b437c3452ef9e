#include "menus/console_window.h"

#include <algorithm>
#include <utility>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "menus/console.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/console_variables.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr int FontSlot = 6;
constexpr int MeasureFontSlot = 2;  // the rows of the panel are as tall as a "T" of the lists
constexpr int HelpText = 937;
constexpr std::string_view StartScript = "autoexec";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareNames(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = Lower(a[i]);
        char y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && CompareNames(name.substr(0, prefix.size()), prefix) == 0;
}

bool NetworkGame() {
    GameMode* mode = FindGameMode();
    return mode && mode->IsMultiplayer();
}

constexpr std::string_view PlainVariables[] = {
    "DO_DRAW_FPS",   "ConsoleActive",         "PhrasesCommonMinRelax",
    "ConsoleTime",   "LongMultPause",         "DeferredTexturesLoading",
    "ShowTips",      "EnemyFrameTime",        "FastSaveCount",
    "AutoSaveCount", "AutoSaveOnEnterSector", "DedicatedServer",
    "QuickLevels"};

}  // namespace

std::optional<std::string> SplitConsoleWord(std::string_view text, std::size_t& consumed) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at == text.size()) {
        consumed = at;
        return std::nullopt;
    }
    char delimiter = ' ';
    if (text[at] == '"') {
        delimiter = '"';
        ++at;
    }
    std::size_t end = text.find(delimiter, at);
    std::string word(
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    consumed = end == std::string_view::npos ? text.size() : end + 1;
    return word;
}

std::vector<std::string> SplitConsoleLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t consumed = 0;
    while (std::optional<std::string> word = SplitConsoleWord(line, consumed)) {
        words.push_back(std::move(*word));
        line.remove_prefix(consumed);
    }
    return words;
}

Console::Console() {
    m_LineHeight = std::max(1, GetTextHeight("T", MeasureFontSlot));
    float sx = ScreenScaleX();
    m_Edit = std::make_unique<EditBox>(
        static_cast<int>(6 * sx), 0, 0, 0, ScreenWidth() - static_cast<int>(20 * sx),
        std::string_view{}, "BlinkCursor.ifl", FontSlot, 0xFFFFFFFFu);
    m_Edit->Focused = true;
    m_Output.Init(static_cast<int>(800 * sx), (VisibleRows() - 1) * m_LineHeight,
                  static_cast<int>(10 * ScreenScaleY()), 0, FontSlot);
    m_Offset = HiddenOffset();
    Place();
}

Console::~Console() = default;

int Console::VisibleRows() const { return std::max(2, ScreenHeight() / m_LineHeight); }
float Console::HiddenOffset() const {
    return -static_cast<float>(m_LineHeight * (VisibleRows() - 1));
}
float Console::NormalOffset() const {
    return static_cast<float>((NormalLines - (VisibleRows() - 1)) * m_LineHeight);
}
float Console::TargetOffset(Mode mode) const { return mode == Mode::Full ? 0 : NormalOffset(); }

bool Console::Shown() const { return ConsoleVars().ConsoleActive != 0; }

void Console::SetMode(Mode mode) {
    if (Shown() && mode == m_Mode) return;
    m_Slide = (!Shown() || mode == Mode::Full) ? 1 : -1;
    m_Mode = mode;
}

void Console::Show(Mode mode, bool atOnce) {
    SetMode(mode);
    ConsoleVars().ConsoleActive = 1;
    m_HistoryCursor = 0;
    if (atOnce) {
        m_Slide = 0;
        m_Offset = TargetOffset(mode);
    }
    Place();
}

void Console::Hide() {
    ConsoleVars().ConsoleActive = 0;
    m_Slide = 0;
    m_Offset = HiddenOffset();
    Place();
}

bool Console::HandleKey(int key) {
    // The toggle key's own character follows it, also when it closed the console.
    m_ToggleCharacterDue = key == ToggleKey;
    bool shift = IsKeyHeld(VirtualKey::Shift);
    if (!Shown()) {
        if (key != ToggleKey) return false;
        m_Offset = HiddenOffset();
        m_Mode = shift ? Mode::Full : Mode::Normal;
        m_Slide = 1;
        ConsoleVars().ConsoleActive = 1;
        m_HistoryCursor = 0;
        return true;
    }
    switch (key) {
        case ToggleKey:
            if (!shift) {
                Hide();
            } else if (m_Mode == Mode::Full) {
                SetMode(Mode::Normal);
            } else {
                m_Mode = Mode::Full;
                m_Slide = 1;
            }
            return true;
        case VirtualKey::Tab: Complete(); return true;
        case VirtualKey::Return: {
            std::string line = m_Edit->Text();
            m_Edit->SetText({});
            Execute(line);
            return true;
        }
        case VirtualKey::Up:
            m_Edit->SetText({});
            if (!m_History.empty()) {
                m_Edit->SetText(m_History[m_HistoryCursor]);
                m_HistoryCursor = (m_HistoryCursor + 1) % m_History.size();
            }
            return true;
        case VirtualKey::Down:
            m_Edit->SetText({});
            if (!m_History.empty()) {
                m_Edit->SetText(m_History[m_HistoryCursor]);
                if (m_HistoryCursor > 0) --m_HistoryCursor;
            }
            return true;
        case -1: return true;
        default: m_Edit->HandleKey(key); return true;
    }
}

bool Console::HandleCharacter(std::uint8_t code) {
    bool toggleCharacter = code == '`' || code == '~';
    if (std::exchange(m_ToggleCharacterDue, false) && toggleCharacter) return true;
    if (!Shown() || toggleCharacter) return Shown();
    m_Edit->HandleCharacter(code);
    return true;
}

void Console::Complete() {
    std::string prefix = m_Edit->Text();
    PrintLine("\\" + prefix, KnownEcho);
    std::vector<std::string_view> found;
    for (std::string_view name : PlainVariables) {
        if (!StartsWith(name, prefix)) continue;
        PrintLine("[$]   " + std::string(name));
        found.push_back(name);
    }
    for (const ConsoleCommand& command : m_Commands) {
        if (command.Cheat || !StartsWith(command.Name, prefix)) continue;
        PrintLine("    " + command.Name);
        found.push_back(command.Name);
    }
    if (found.size() != 1) return;
    m_Edit->SetText(found.front());
    m_Edit->HandleKey(VirtualKey::End);
}

void Console::Execute(std::string_view line) {
    std::string_view name = line.substr(0, line.find(' '));
    bool known = IsConsoleVariable(name) ||
                 std::ranges::any_of(m_Commands, [name](const ConsoleCommand& command) {
                     return CompareNames(command.Name, name) == 0;
                 });
    PrintLine(">" + std::string(line.substr(0, EchoLength)), known ? KnownEcho : UnknownEcho);

    std::vector<std::string> words = SplitConsoleLine(line);
    std::string reply;
    VariableLine asVariable = SetConsoleVariable(words, NetworkGame(), reply);
    bool handled = asVariable != VariableLine::NotAVariable;
    if (!reply.empty()) PrintLine(reply);
    if (asVariable == VariableLine::SetCheat) MarkCheatUsed();
    if (!handled) {
        // A handler may register commands: walk a copy.
        std::vector<ConsoleCommand> commands = m_Commands;
        for (const ConsoleCommand& command : commands) {
            if (CompareNames(command.Name, name) != 0) continue;
            if (command.Cheat && NetworkGame()) continue;
            command.Handler(words);
            handled = true;
            if (command.Cheat) MarkCheatUsed();
        }
    }
    if (!handled) {
        std::string help(GetLocalString(HelpText));
        for (const ConsoleCommand& command : m_Commands) {
            if (!command.Cheat) help += command.Name + " ";
        }
        PrintLine(help);
    }
    Remember(line);
}

void Console::Remember(std::string_view line) {
    auto same = std::find(m_History.begin(), m_History.end(), line);
    if (same != m_History.end()) m_History.erase(same);
    m_History.emplace_front(line);
    m_HistoryCursor = 0;
}

void Console::PrintLine(std::string_view text, Argb colour) {
    m_Output.AddLine(text, colour, m_Output.FontSlot);
}

bool Console::RunScript(std::string_view fileName) {
    if (m_ScriptDepth >= MaxScriptDepth) {
        LogMessage(LogLevel::Important, "The console script \"{}\" runs scripts too deep; stopped",
                   fileName);
        return false;
    }
    TextReader reader{GamePath(fileName)};
    if (!reader.HasSource()) return false;
    Show(Mode::Full, true);
    ++m_ScriptDepth;
    while (reader.HasMoreData()) {
        std::string text = reader.ReadLine();
        if (text.empty()) break;  // only blanks were left
        // Lines end with a carriage return; a file written with line feeds alone holds them.
        std::string_view rest = text;
        while (!rest.empty()) {
            std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (!line.empty()) Execute(line);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
    }
    --m_ScriptDepth;
    return true;
}

void Console::RegisterCommand(std::string name, ConsoleHandler handler, bool cheat) {
    auto after =
        std::find_if(m_Commands.begin(), m_Commands.end(),
                     [&name](const ConsoleCommand& c) { return CompareNames(c.Name, name) > 0; });
    m_Commands.insert(after, ConsoleCommand{std::move(name), std::move(handler), cheat});
}

void Console::StepSlide(float frameTime) {
    if (m_Slide == 0) return;
    float sy = ScreenScaleY();
    // The step and the normal place are whole layout pixels; the place now is not.
    int step = static_cast<int>(static_cast<float>(m_Slide) * frameTime * SlideSpeed);
    float next = static_cast<float>(step) + m_Offset / sy;
    int target = static_cast<int>(NormalOffset() / sy);
    if (m_Slide > 0 && m_Mode == Mode::Normal && next >= static_cast<float>(target)) {
        m_Slide = 0;
        m_Offset = static_cast<float>(target) * sy;
    } else if (m_Slide > 0 && m_Mode == Mode::Full && next >= 0) {
        m_Slide = 0;
        m_Offset = 0;
    } else if (m_Slide < 0 && next <= static_cast<float>(target)) {
        m_Slide = 0;
        m_Offset = static_cast<float>(target) * sy;
    } else {
        m_Offset += static_cast<float>(step) * sy;
    }
}

void Console::Place() {
    int rows = VisibleRows() - 1;
    m_Output.Y = static_cast<int>(m_Offset);
    // The newest line sits at the bottom of the panel.
    m_Output.ScrollOffset = static_cast<float>(m_Output.Height - m_Output.GetContentHeight());
    m_Edit->Y = rows * m_LineHeight + static_cast<int>(m_Offset);
    m_Edit->Height = m_LineHeight;
}

void Console::Draw(float frameTime) {
    if (!Shown()) return;
    StepSlide(frameTime);
    Place();
    TextureCache* cache = Installed<TextureCache>::Find();
    if (cache && !m_Body) {
        m_Body = cache->GetTexture("bmp\\HUD\\Cheater\\CheaterBody.tga");
        m_EditBack = cache->GetTexture("bmp\\HUD\\Cheater\\CheaterEdit.tga");
    }
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float width = static_cast<float>(ScreenWidth());
    float bodyHeight = static_cast<float>((VisibleRows() - 1) * m_LineHeight);
    auto stretch = [&](TextureResource* picture, float y, float height) {
        if (!picture || picture->Width <= 0 || picture->Height <= 0) return;
        overlay.QueueSpriteScaled(picture, 0, y, width / picture->Width, height / picture->Height);
    };
    // On the whole pixel where the text list stands, so that the edit line follows without a gap.
    stretch(m_Body, static_cast<float>(m_Output.Y), bodyHeight);
    stretch(m_EditBack, static_cast<float>(m_Edit->Y), static_cast<float>(m_LineHeight));
    m_Output.Draw(frameTime);
    m_Edit->Draw(frameTime);
}

Console* FindConsole() {
    ConsoleRecord* record = FindConsoleRecord();
    return record ? record->Window.get() : nullptr;
}

void StartConsole() {
    ConsoleRecord* record = FindConsoleRecord();
    if (!record || record->Window) return;
    Console& console = *(record->Window = std::make_unique<Console>());
    RegisterConsoleCommands(console);
    ConsoleVars().HappyNewYear = 0;
    console.RunScript(StartScript);
}

bool ConsoleKeyInput(int key) {
    StartConsole();
    Console* console = FindConsole();
    return console && console->HandleKey(key);
}

bool ConsoleTakesInput(const Event& event) {
    if (const auto* key = std::get_if<KeyDown>(&event)) return ConsoleKeyInput(key->Key);
    if (const auto* typed = std::get_if<CharTyped>(&event)) {
        Console* console = FindConsole();
        return console && console->HandleCharacter(typed->Code);
    }
    return false;
}

void RunConsoleStartScript() { StartConsole(); }

void UpdateConsoleWindow(float realFrameTime) {
    if (Console* console = FindConsole()) console->Draw(realFrameTime);
}

void ReleaseMenuObjects() {
    if (ConsoleRecord* record = FindConsoleRecord()) record->Window.reset();
}

}  // namespace w9
