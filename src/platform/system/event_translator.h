// Turns the window system's input, unpacked into plain numbers, into the game's event records:
// virtual keys with the character they type, typed text in Windows-1251, double clicks, wheel
// steps, focus and the request to close. The window system's own event source feeds it; being
// free of that system, it can be tested.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/system/events.h"
#include "platform/system/input_translation.h"

namespace w9 {

enum class MouseButton { Left, Right, Middle };

struct RawKey {
    bool Down = true;
    int HidUsage = 0;              // the physical key, see VirtualKeyOf
    char32_t LayoutCharacter = 0;  // what the layout puts on the key, 0 when nothing
    bool Repeat = false;
    bool AltHeld = false;
    // The text the window system reported right behind the key, when it did: what the press
    // typed with the modifiers held.
    std::optional<std::string_view> TextTyped = std::nullopt;
};

class EventTranslator {
public:
    void Key(const RawKey& key);
    void Text(std::string_view utf8);
    void Motion(int x, int y, int deltaX, int deltaY);
    // Time in milliseconds, position in window coordinates.
    void Button(MouseButton button, bool down, std::int64_t milliseconds, int x, int y);
    // Notches away from the player, possibly fractions of one.
    void Wheel(float notches, int x, int y);
    void Focus(bool gained);
    void Resized(int width, int height);
    void WindowClosed();
    // The program was asked to end; the window system also says so after its last window closed.
    void QuitAsked();

    std::optional<Event> Take();
    bool Empty() const { return m_Ready.empty(); }

private:
    std::deque<Event> m_Ready;
    DoubleClickDetector m_DoubleClick;
    WheelSteps m_Wheel;
    bool m_CloseReported = false;
};

}  // namespace w9
