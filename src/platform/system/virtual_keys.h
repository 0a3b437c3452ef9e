// The key and mouse numbers the game speaks. Virtual keys are 0..255 and name keys by what they
// are, not where they sit (letters and digits are their upper-case ASCII codes); key bindings and
// saved settings store them. Mouse messages have numbers too, which the input code passes around
// as input codes beside the keys.
#pragma once

namespace w9 {

inline constexpr int VirtualKeyCount = 256;

namespace VirtualKey {
inline constexpr int LeftButton = 0x01;
inline constexpr int RightButton = 0x02;
inline constexpr int MiddleButton = 0x04;
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Clear = 0x0C;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Alt = 0x12;
inline constexpr int Pause = 0x13;
inline constexpr int CapsLock = 0x14;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int PrintScreen = 0x2C;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Digit0 = 0x30;   // '0'..'9' are 0x30..0x39
inline constexpr int LetterA = 0x41;  // 'A'..'Z' are 0x41..0x5A
inline constexpr int LeftSystem = 0x5B;
inline constexpr int RightSystem = 0x5C;
inline constexpr int Application = 0x5D;
inline constexpr int Numpad0 = 0x60;  // ..Numpad9 = 0x69
inline constexpr int Multiply = 0x6A;
inline constexpr int Add = 0x6B;
inline constexpr int Separator = 0x6C;
inline constexpr int Subtract = 0x6D;
inline constexpr int Decimal = 0x6E;
inline constexpr int Divide = 0x6F;
inline constexpr int F1 = 0x70;  // ..F24 = 0x87
inline constexpr int NumLock = 0x90;
inline constexpr int ScrollLock = 0x91;
inline constexpr int LeftShift = 0xA0;
inline constexpr int RightShift = 0xA1;
inline constexpr int LeftControl = 0xA2;
inline constexpr int RightControl = 0xA3;
inline constexpr int LeftAlt = 0xA4;
inline constexpr int RightAlt = 0xA5;
inline constexpr int Semicolon = 0xBA;  // ;:
inline constexpr int Plus = 0xBB;       // =+
inline constexpr int Comma = 0xBC;
inline constexpr int Minus = 0xBD;
inline constexpr int Period = 0xBE;
inline constexpr int Slash = 0xBF;  // /?
inline constexpr int Grave = 0xC0;  // `~
inline constexpr int LeftBracket = 0xDB;
inline constexpr int Backslash = 0xDC;
inline constexpr int RightBracket = 0xDD;
inline constexpr int Quote = 0xDE;
inline constexpr int Oem102 = 0xE2;  // the extra key beside left shift on 102-key boards
}  // namespace VirtualKey

// The mouse message numbers, which are also the input codes of clicks.
enum class MouseMessage : int {
    Move = 512,
    LeftDown = 513,
    LeftUp = 514,
    LeftDouble = 515,
    RightDown = 516,
    RightUp = 517,
    MiddleDown = 519,
    MiddleUp = 520,
    Wheel = 522,
};

// One notch of the wheel.
inline constexpr int WheelStep = 120;

}  // namespace w9
