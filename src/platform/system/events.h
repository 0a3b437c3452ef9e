// What the window and the player tell the game, as records of our own: keys with their virtual-key
// numbers, typed characters as Windows-1251 bytes, mouse messages in game pixels, activation and
// the request to close. The main loop takes them from the current EventSource, which a test
// replaces (Replacement<EventSource>) to inject input.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

#include "platform/system/virtual_keys.h"

namespace w9 {

// Key is what the key messages carried: Shift, Control and Alt without their side. ExactKey names
// the side (LeftShift, ...) and is Key for every other key.
struct KeyDown {
    int Key = 0;  // virtual key, 1..255
    int ExactKey = 0;
    bool Repeat = false;   // sent again while the key is held
    bool AltHeld = false;  // a system key: pressed with Alt held
    // The Windows-1251 character this press types with the layout and the modifiers held, 0 when
    // none (it also arrives as a CharTyped of its own).
    std::uint8_t Character = 0;
};

struct KeyUp {
    int Key = 0;
    int ExactKey = 0;
    bool AltHeld = false;
};

// A typed character in Windows-1251; Backspace (8), Tab (9), Enter (13) and Escape (27) are typed
// characters too.
struct CharTyped {
    std::uint8_t Code = 0;
};

// A source gives window coordinates; after InputState::Apply the event holds the virtual cursor's
// place and motion in game pixels (the back buffer).
struct MouseEvent {
    MouseMessage Message = MouseMessage::Move;
    int X = 0;
    int Y = 0;
    int DeltaX = 0;  // relative motion (Move only)
    int DeltaY = 0;
    int WheelDelta = 0;  // multiples of WheelStep, positive away from the player (Wheel only)
};

struct Activation {
    bool Active = false;
};

// The player asked the window to close.
struct CloseRequested {};

// The window's size in window coordinates changed (full-screen switch, the player resized it).
struct WindowResized {
    int Width = 0;
    int Height = 0;
};

using Event =
    std::variant<KeyDown, KeyUp, CharTyped, MouseEvent, Activation, CloseRequested, WindowResized>;

enum class EventWait { Poll, Block, Briefly };

// How long EventWait::Briefly waits at most.
inline constexpr int BriefEventWaitMs = 20;

class EventSource {
public:
    virtual ~EventSource() = default;
    // The next event; with EventWait::Block waits until one arrives (the game is inactive),
    // with Briefly at most BriefEventWaitMs (an inactive game that must go on answering the
    // network), with Poll answers nothing when none is pending.
    virtual std::optional<Event> Next(EventWait wait) = 0;
};

// The replacement when a test installed one, else the window system's events.
EventSource& CurrentEventSource();

// Events pushed by hand: tests and recorded input. Blocking on an empty queue answers nothing.
class EventQueue : public EventSource {
public:
    void Push(Event event) { m_Events.push_back(std::move(event)); }
    bool Empty() const { return m_Events.empty(); }
    std::optional<Event> Next(EventWait) override {
        if (m_Events.empty()) return std::nullopt;
        Event event = std::move(m_Events.front());
        m_Events.pop_front();
        return event;
    }

private:
    std::deque<Event> m_Events;
};

}  // namespace w9
