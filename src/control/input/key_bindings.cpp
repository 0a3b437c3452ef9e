#include "control/input/key_bindings.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"

namespace w9 {
namespace {

constexpr int Unbound = static_cast<int>(KeyCommand::None);
constexpr int NoKeyText = 947;
constexpr int SpaceText = 517;
constexpr int NoNameText = 518;

struct CommandRow {
    KeyCommand Command;
    int NameText;
    int DefaultKey;
    bool ResetOnly;       // bound only when the player resets the table
    const char* English;  // the name when the text table has none
};

// clang-format off
constexpr CommandRow Commands[] = {
    {KeyCommand::CameraForward, 274, 38, false, "Camera forward"},
    {KeyCommand::CameraBack, 275, 40, false, "Camera back"},
    {KeyCommand::CameraLeft, 276, 37, false, "Camera left"},
    {KeyCommand::CameraRight, 277, 39, false, "Camera right"},
    {KeyCommand::CameraUp, 278, 36, false, "Camera up"},
    {KeyCommand::CameraDown, 279, 35, false, "Camera down"},
    {KeyCommand::SightOverlay, 282, 70, false, "Sight and fire zone"},
    {KeyCommand::Stand, 300, 83, false, "Stand"},
    {KeyCommand::Crouch, 302, 67, false, "Crouch"},
    {KeyCommand::Run, 299, 82, false, "Run"},
    {KeyCommand::LieDown, 303, 76, false, "Lie down"},
    {KeyCommand::RaiseWeapons, 305, 80, false, "Raise weapons"},
    {KeyCommand::Pause, 1006, 32, false, "Pause"},
    {KeyCommand::Stop, 297, 8, false, "Stop"},
    {KeyCommand::NextMercenary, 288, 9, false, "Next mercenary"},
    {KeyCommand::StrategicMap, 283, 77, false, "Map"},
    {KeyCommand::Inventory, 285, 73, false, "Inventory"},
    {KeyCommand::QuickSave, 271, 116, false, "Quick save"},
    {KeyCommand::QuickLoad, 270, 120, false, "Quick load"},
    {KeyCommand::Screenshot, 267, 119, false, "Screenshot"},
    {KeyCommand::SaveScreen, 269, 117, false, "Save game"},
    {KeyCommand::LoadScreen, 268, 121, false, "Load game"},
    {KeyCommand::FastCamera, 273, 16, true, "Fast camera"},
    {KeyCommand::Alternative, 296, 18, true, "Alternative action"},
    {KeyCommand::Squad1, 294, 49, false, "Mercenary 1"},
    {KeyCommand::Squad2, 293, 50, false, "Mercenary 2"},
    {KeyCommand::Squad3, 292, 51, false, "Mercenary 3"},
    {KeyCommand::Squad4, 291, 52, false, "Mercenary 4"},
    {KeyCommand::Squad5, 290, 53, false, "Mercenary 5"},
    {KeyCommand::Squad6, 289, 54, false, "Mercenary 6"},
    {KeyCommand::StandSprint, 298, 186, false, "Stand and sprint"},
    {KeyCommand::CrouchRun, 301, 222, false, "Crouch and run"},
    {KeyCommand::ForceAttack, 308, 65, false, "Force attack"},
    {KeyCommand::AimPoint, 281, 220, false, "Aim point"},
    {KeyCommand::PickUp, 286, 17, true, "Pick up"},
    {KeyCommand::Ground, 284, 71, false, "Items on the ground"},
    {KeyCommand::SnapSingle, 326, 103, false, "Snap shot"},
    {KeyCommand::SnapShort, 325, 104, false, "Snap short burst"},
    {KeyCommand::SnapAuto, 324, 105, false, "Snap long burst"},
    {KeyCommand::RoughSingle, 323, 100, false, "Rough shot"},
    {KeyCommand::RoughShort, 322, 101, false, "Rough short burst"},
    {KeyCommand::RoughAuto, 321, 102, false, "Rough long burst"},
    {KeyCommand::AimedSingle, 317, 97, false, "Aimed shot"},
    {KeyCommand::AimedShort, 316, 98, false, "Aimed short burst"},
    {KeyCommand::AimedAuto, 318, 99, false, "Aimed long burst"},
    {KeyCommand::FireTypeUp, 314, 221, false, "Next fire type"},
    {KeyCommand::FireTypeDown, 315, 219, false, "Previous fire type"},
    {KeyCommand::DropItem, 304, 68, false, "Drop item"},
    {KeyCommand::SelectAll, 926, 48, false, "Select all"},
    {KeyCommand::SwapWeapon, 927, 88, false, "Swap weapon"},
    {KeyCommand::EyeView, 969, 69, false, "Eye view"},
    {KeyCommand::ToggleItem, 978, 74, false, "Switch item on or off"},
    {KeyCommand::PoseUp, 979, 33, false, "Pose up"},
    {KeyCommand::PoseDown, 980, 34, false, "Pose down"},
    {KeyCommand::Faster, 981, 107, false, "Faster"},
    {KeyCommand::Slower, 982, 109, false, "Slower"},
    {KeyCommand::CameraBackToPose, 987, 96, false, "Camera to last view"},
    {KeyCommand::HardPauseOn, 266, 86, false, "Hard pause on"},
    {KeyCommand::HardPauseOff, 1007, 66, false, "Hard pause off"},
    {KeyCommand::FloorUp, 1013, 45, false, "Floor up"},
    {KeyCommand::FloorDown, 1014, 46, false, "Floor down"},
    {KeyCommand::AutoSlicing, 1015, 87, false, "Automatic floors"},
    {KeyCommand::ConfirmOrders, 1055, 90, false, "Confirm orders"},
};
// clang-format on

struct KeyNameRow {
    int Key;
    const char* Name;  // null: the local text
    int Text;
};

// The arrow keys keep the names the file has always used (Windows-1250 bytes).
constexpr KeyNameRow KeyNames[] = {
    {37, "Lewo", 0},
    {39, "Prawo", 0},
    {38, "G\xF3ra", 0},
    {40, "D\xF3\xB3", 0},
    {36, "Home", 0},
    {35, "End", 0},
    {33, "Page Up", 0},
    {34, "Page Down", 0},
    {45, "Insert", 0},
    {46, "Delete", 0},
    {112, "F1", 0},
    {113, "F2", 0},
    {114, "F3", 0},
    {115, "F4", 0},
    {116, "F5", 0},
    {117, "F6", 0},
    {118, "F7", 0},
    {119, "F8", 0},
    {120, "F9", 0},
    {121, "F10", 0},
    {122, "F11", 0},
    {123, "F12", 0},
    {192, "~", 0},
    {8, "Backspace", 0},
    {9, "Tab", 0},
    {219, "[", 0},
    {221, "]", 0},
    {13, "Enter", 0},
    {20, "Caps Lock", 0},
    {186, ":", 0},
    {222, "'", 0},
    {110, "Num Del", 0},
    {191, "?", 0},
    {220, "\\", 0},
    {16, "Shift", 0},
    {17, "Ctrl", 0},
    {109, "-", 0},
    {107, "+", 0},
    {96, "Num 0", 0},
    {97, "Num 1", 0},
    {98, "Num 2", 0},
    {99, "Num 3", 0},
    {100, "Num 4", 0},
    {101, "Num 5", 0},
    {102, "Num 6", 0},
    {103, "Num 7", 0},
    {104, "Num 8", 0},
    {105, "Num 9", 0},
    {144, "NumLock", 0},
    {19, "Pause/Break", 0},
    {145, "Scroll Lock", 0},
    {44, "Print Screen", 0},
    {111, "/", 0},
    {106, "*", 0},
    {32, nullptr, SpaceText},
    {18, "Alt", 0},
    {255, nullptr, NoNameText},
};

std::string RowName(const KeyNameRow& row) {
    if (row.Name) return row.Name;
    return std::string(GetLocalString(row.Text, row.Text == SpaceText ? "Space" : "(none)"));
}

const CommandRow* FindRow(int code) {
    for (const CommandRow& row : Commands) {
        if (static_cast<int>(row.Command) == code) return &row;
    }
    return nullptr;
}

}  // namespace

KeyBindings::KeyBindings() {
    for (int key = 0; key < KeyCount; ++key) m_Keys[key] = key;
    SetDefaults(false);
}

void KeyBindings::SetDefaults(bool withModifiers) {
    for (const CommandRow& row : Commands) {
        if (row.ResetOnly && !withModifiers) continue;
        m_Keys[row.DefaultKey] = static_cast<int>(row.Command);
    }
}

int KeyBindings::CommandForKey(int code) const {
    if (code < 0 || code >= KeyCount) return Unbound;
    return m_Keys[code];
}

int KeyBindings::FindKeyForCommand(KeyCommand command) const {
    for (int key = 0; key < KeyCount; ++key) {
        if (m_Keys[key] == static_cast<int>(command)) return key;
    }
    return -1;
}

void KeyBindings::SetKey(int key, int value) {
    if (key >= 0 && key < KeyCount) m_Keys[key] = value;
}

void KeyBindings::ClearAll() { m_Keys.fill(Unbound); }

void KeyBindings::ResetToDefaults() {
    ClearAll();
    SetDefaults(true);
}

int KeyBindings::Read(TextReader& reader) {
    int bound = 0;
    while (reader.HasMoreData()) {
        std::string commandText = reader.ReadDelimited('"');
        std::optional<KeyCommand> command = ParseCommandName(commandText);
        std::string keyText = reader.ReadDelimited('"');
        if (!command) continue;
        std::optional<int> key = ParseKeyName(keyText);
        if (!key || *key < 0 || *key >= KeyCount) continue;
        m_Keys[*key] = static_cast<int>(*command);
        ++bound;
    }
    return bound;
}

void KeyBindings::Write(TextStream& stream) const {
    for (int key = 0; key < KeyCount; ++key) {
        std::optional<std::string> name = CommandName(m_Keys[key]);
        if (!name) continue;
        stream.WriteQuoted(*name);
        stream.WriteQuoted(KeyName(key));
    }
}

void KeyBindings::Load(const GamePath& file) {
    TextReader reader(file, false);
    if (!reader.HasSource()) return;
    // The file holds the whole table as the player left it: a default that it does not name
    // was bound elsewhere or left unbound, and must not come back.
    std::array<int, KeyCount> before = m_Keys;
    for (int key = 0; key < KeyCount; ++key) m_Keys[key] = key;
    if (Read(reader) == 0) m_Keys = before;  // nothing usable: the defaults stay
}

bool KeyBindings::Save(const GamePath& file) const {
    TextStream stream(file, false);
    Write(stream);
    if (std::optional<FileError> error = stream.Close()) {
        LogMessage(LogLevel::Important, "The key bindings were not saved: {}", error->Text());
        return false;
    }
    return true;
}

std::string KeyBindings::KeyNameForCommand(KeyCommand command) const {
    int key = FindKeyForCommand(command);
    if (key < 0) return std::string(GetLocalString(NoKeyText, "(no key)"));
    return KeyName(key);
}

std::string KeyName(int key) {
    for (const KeyNameRow& row : KeyNames) {
        if (row.Key == key) return RowName(row);
    }
    return std::string(1, static_cast<char>(key));
}

std::optional<int> ParseKeyName(std::string_view text) {
    for (const KeyNameRow& row : KeyNames) {
        if (RowName(row) == text) return row.Key;
    }
    if (text.size() == 1) return static_cast<unsigned char>(text[0]);
    return std::nullopt;
}

std::optional<std::string> CommandName(int code) {
    const CommandRow* row = FindRow(code);
    if (!row) return std::nullopt;
    return std::string(GetLocalString(row->NameText, row->English));
}

std::optional<KeyCommand> ParseCommandName(std::string_view text) {
    for (const CommandRow& row : Commands) {
        if (GetLocalString(row.NameText, row.English) == text) return row.Command;
    }
    return std::nullopt;
}

KeyBindings* FindKeyBindings() { return Installed<KeyBindings>::Find(); }

int CommandOfKey(int code) {
    KeyBindings* bindings = FindKeyBindings();
    return bindings ? bindings->CommandForKey(code) : Unbound;
}

bool IsCommandKeyDown(KeyCommand command) {
    KeyBindings* bindings = FindKeyBindings();
    if (!bindings) return false;
    int key = bindings->FindKeyForCommand(command);
    return key >= 0 && IsKeyHeld(key);
}

}  // namespace w9
