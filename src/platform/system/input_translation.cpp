#include "platform/system/input_translation.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace w9 {

namespace {

// Keyboard-page usages 0..231 and their keys by place; 0 where the game has no number.
constexpr std::array<std::uint8_t, 232> BuildPlaceTable() {
    std::array<std::uint8_t, 232> table{};
    for (int i = 0; i < 26; ++i) table[4 + i] = static_cast<std::uint8_t>('A' + i);
    for (int i = 0; i < 9; ++i) table[30 + i] = static_cast<std::uint8_t>('1' + i);
    table[39] = '0';
    table[40] = VirtualKey::Return;
    table[41] = VirtualKey::Escape;
    table[42] = VirtualKey::Back;
    table[43] = VirtualKey::Tab;
    table[44] = VirtualKey::Space;
    table[45] = VirtualKey::Minus;
    table[46] = VirtualKey::Plus;
    table[47] = VirtualKey::LeftBracket;
    table[48] = VirtualKey::RightBracket;
    table[49] = VirtualKey::Backslash;
    table[50] = VirtualKey::Backslash;  // the key beside Enter on 102-key boards
    table[51] = VirtualKey::Semicolon;
    table[52] = VirtualKey::Quote;
    table[53] = VirtualKey::Grave;
    table[54] = VirtualKey::Comma;
    table[55] = VirtualKey::Period;
    table[56] = VirtualKey::Slash;
    table[57] = VirtualKey::CapsLock;
    for (int i = 0; i < 12; ++i) table[58 + i] = static_cast<std::uint8_t>(VirtualKey::F1 + i);
    table[70] = VirtualKey::PrintScreen;
    table[71] = VirtualKey::ScrollLock;
    table[72] = VirtualKey::Pause;
    table[73] = VirtualKey::Insert;
    table[74] = VirtualKey::Home;
    table[75] = VirtualKey::PageUp;
    table[76] = VirtualKey::Delete;
    table[77] = VirtualKey::End;
    table[78] = VirtualKey::PageDown;
    table[79] = VirtualKey::Right;
    table[80] = VirtualKey::Left;
    table[81] = VirtualKey::Down;
    table[82] = VirtualKey::Up;
    table[83] = VirtualKey::NumLock;
    table[84] = VirtualKey::Divide;
    table[85] = VirtualKey::Multiply;
    table[86] = VirtualKey::Subtract;
    table[87] = VirtualKey::Add;
    table[88] = VirtualKey::Return;
    for (int i = 0; i < 9; ++i)
        table[89 + i] = static_cast<std::uint8_t>(VirtualKey::Numpad0 + 1 + i);
    table[98] = VirtualKey::Numpad0;
    table[99] = VirtualKey::Decimal;
    table[100] = VirtualKey::Oem102;
    table[101] = VirtualKey::Application;
    for (int i = 0; i < 12; ++i)
        table[104 + i] = static_cast<std::uint8_t>(VirtualKey::F1 + 12 + i);
    table[224] = VirtualKey::LeftControl;
    table[225] = VirtualKey::LeftShift;
    table[226] = VirtualKey::LeftAlt;
    table[227] = VirtualKey::LeftSystem;
    table[228] = VirtualKey::RightControl;
    table[229] = VirtualKey::RightShift;
    table[230] = VirtualKey::RightAlt;
    table[231] = VirtualKey::RightSystem;
    return table;
}

constexpr std::array<std::uint8_t, 232> PlaceTable = BuildPlaceTable();

// The keys whose letter follows the layout: letters and punctuation of the main block.
bool FollowsLayout(int hidUsage) {
    return (hidUsage >= 4 && hidUsage <= 29) || (hidUsage >= 45 && hidUsage <= 56) ||
           hidUsage == 100;
}

}  // namespace

int VirtualKeyOf(int hidUsage, char32_t layoutCharacter) {
    if (hidUsage < 0 || hidUsage >= static_cast<int>(PlaceTable.size())) return 0;
    if (FollowsLayout(hidUsage)) {
        if (layoutCharacter >= 'a' && layoutCharacter <= 'z')
            return static_cast<int>('A' + (layoutCharacter - 'a'));
        if (layoutCharacter >= 'A' && layoutCharacter <= 'Z')
            return static_cast<int>(layoutCharacter);
    }
    return PlaceTable[hidUsage];
}

int GenericKeyOf(int key) {
    switch (key) {
        case VirtualKey::LeftShift:
        case VirtualKey::RightShift: return VirtualKey::Shift;
        case VirtualKey::LeftControl:
        case VirtualKey::RightControl: return VirtualKey::Control;
        case VirtualKey::LeftAlt:
        case VirtualKey::RightAlt: return VirtualKey::Alt;
        default: return key;
    }
}

bool DoubleClickDetector::Press(std::int64_t milliseconds, int x, int y) {
    bool isDouble = m_Pending && milliseconds - m_Time <= IntervalMilliseconds &&
                    std::abs(x - m_X) <= Distance && std::abs(y - m_Y) <= Distance;
    m_Pending = !isDouble;
    m_Time = milliseconds;
    m_X = x;
    m_Y = y;
    return isDouble;
}

int WheelSteps::Add(float notches) {
    if (notches * m_Gathered < 0) m_Gathered = 0;  // a turn the other way drops the fraction
    m_Gathered += notches;
    float whole = std::trunc(m_Gathered);
    m_Gathered -= whole;
    return static_cast<int>(whole) * WheelStep;
}

}  // namespace w9
