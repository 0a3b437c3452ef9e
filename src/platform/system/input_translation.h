// The rules that turn the window system's raw input into the game's: virtual-key numbers from
// physical keys, the double click that replaces a second quick press of the left button, and
// wheel motion in steps of 120. Kept apart from the window system so that they can be tested.
#pragma once

#include <cstdint>

#include "platform/system/virtual_keys.h"

namespace w9 {

// The virtual key of a physical key, given by its USB HID usage on the keyboard page, and the
// character the current layout puts on it (0 when none or unknown). A key of the letter block that
// the layout gives a Latin letter is that letter, so that letter keys work where they are printed;
// every other key, digits included, is taken by its place. 0 for keys the game has no number for.
int VirtualKeyOf(int hidUsage, char32_t layoutCharacter);

// The generic key (Shift, Control, Alt) of a left or right one, else the key itself.
int GenericKeyOf(int key);

// A second left press within the double-click time and near the first becomes a double click; the
// press after a double click starts over.
class DoubleClickDetector {
public:
    static constexpr std::int64_t IntervalMilliseconds = 500;
    static constexpr int Distance = 2;  // pixels either way

    // Whether this press (time in milliseconds, window position) is the second of a double click.
    bool Press(std::int64_t milliseconds, int x, int y);
    // Another button pressed in between ends a pending double click.
    void Interrupt() { m_Pending = false; }

private:
    bool m_Pending = false;
    std::int64_t m_Time = 0;
    int m_X = 0;
    int m_Y = 0;
};

// Gathers wheel motion, which may come in fractions of a notch, and hands it out in whole steps of
// WheelStep (fractions of a step are kept for the next motion).
class WheelSteps {
public:
    // The motion in notches (positive away from the player); answers the delta to report, a
    // multiple of WheelStep, 0 while less than one step has gathered.
    int Add(float notches);

private:
    float m_Gathered = 0;
};

}  // namespace w9
