// What the game can ask about input at any moment: which keys are held, and where the cursor is.
// The cursor is our own: the game sets it and reads it back at once (it does so constantly, and
// some window systems cannot move the pointer), and while the mouse is captured it moves by
// relative motion, confined to the game's screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/system/events.h"

namespace w9 {

class KeyState {
public:
    bool IsDown(int key) const { return Valid(key) && m_Down[key]; }
    // Whether the key went down since the last time this was asked for it.
    bool TakePressed(int key);

    void Press(int key);
    void Release(int key);
    // Everything up: on losing focus no key-up arrives.
    void ReleaseAll();

    // The character the latest press of the key typed, 0 when it typed none: what an edit box
    // asks when it is handed a key.
    std::uint8_t CharacterOf(int key) const { return Valid(key) ? m_Typed[key] : 0; }
    void SetCharacter(int key, std::uint8_t character) {
        if (Valid(key)) m_Typed[key] = character;
    }

private:
    static bool Valid(int key) { return key > 0 && key < VirtualKeyCount; }

    std::array<bool, VirtualKeyCount> m_Down{};
    std::array<bool, VirtualKeyCount> m_Pressed{};
    std::array<std::uint8_t, VirtualKeyCount> m_Typed{};
};

// How window coordinates map to game pixels: the game's screen is scaled into the window with its
// aspect kept and centred (bars at two sides).
struct CursorMapping {
    int WindowWidth = 800;
    int WindowHeight = 600;
    int GameWidth = 800;
    int GameHeight = 600;

    // Game pixel of a window point, not yet confined.
    std::array<double, 2> ToGame(double windowX, double windowY) const;
    std::array<double, 2> ToWindow(double gameX, double gameY) const;
    double GamePerWindow() const;
};

class VirtualCursor {
public:
    int X() const { return m_X; }
    int Y() const { return m_Y; }

    // Puts the cursor there (confined) and asks the window to move the pointer too when it is not
    // captured; reading back gives the new place at once.
    void Set(int x, int y);

    void SetMapping(const CursorMapping& mapping);
    const CursorMapping& Mapping() const { return m_Mapping; }

    // Captured: the pointer is held by the window and the cursor moves by relative motion only.
    // Free: the cursor follows the pointer.
    void SetCaptured(bool captured);
    bool Captured() const { return m_Captured; }

    // Moves the cursor for a motion seen in window coordinates: to the pointer when free, by the
    // relative motion when captured. Answers the motion in game pixels.
    std::array<int, 2> Follow(double windowX, double windowY, double windowDeltaX,
                              double windowDeltaY);

    // Called with window coordinates when the pointer should be moved.
    void SetWarp(std::function<void(int windowX, int windowY)> warp) { m_Warp = std::move(warp); }
    // Called when the cursor is captured or set free, so that the window holds the pointer.
    void SetCaptureHook(std::function<void(bool captured)> hook) {
        m_CaptureHook = std::move(hook);
    }

private:
    void Confine();

    CursorMapping m_Mapping;
    bool m_Captured = false;
    double m_ExactX = 0;  // fractions of relative motion are kept so slow moves are not lost
    double m_ExactY = 0;
    int m_X = 0;
    int m_Y = 0;
    std::function<void(int, int)> m_Warp;
    std::function<void(bool)> m_CaptureHook;
};

// When the cursor is captured. The game turns the camera by setting the cursor to the middle of
// the screen and reading how far it moved, which needs a captured pointer wherever the window
// system cannot move it; in a window the pointer stays free otherwise, so that it can leave.
enum class CaptureMode {
    Never,
    Always,        // full screen
    WhileTurning,  // windowed: while the right or the middle button is held
};

class InputState {
public:
    // Updates key state and cursor for an event taken from a source. Sources give mouse positions
    // in window coordinates; afterwards the event holds the virtual cursor's place in game pixels.
    void Apply(Event& event);

    KeyState& Keys() { return m_Keys; }
    const KeyState& Keys() const { return m_Keys; }
    VirtualCursor& Cursor() { return m_Cursor; }
    const VirtualCursor& Cursor() const { return m_Cursor; }

    void SetCaptureMode(CaptureMode mode);
    CaptureMode GetCaptureMode() const { return m_CaptureMode; }

private:
    void UpdateCapture();

    KeyState m_Keys;
    VirtualCursor m_Cursor;
    CaptureMode m_CaptureMode = CaptureMode::Never;
};

// The next event from the current source, applied to the input state.
std::optional<Event> NextEvent(InputState& input, EventWait wait);

}  // namespace w9
