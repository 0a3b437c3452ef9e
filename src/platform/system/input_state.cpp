#include "platform/system/input_state.h"

#include <algorithm>
#include <cmath>

#include "platform/system/input_translation.h"

namespace w9 {

bool KeyState::TakePressed(int key) {
    if (!Valid(key)) return false;
    return std::exchange(m_Pressed[key], false);
}

void KeyState::Press(int key) {
    if (!Valid(key)) return;
    m_Down[key] = true;
    m_Pressed[key] = true;
    int generic = GenericKeyOf(key);
    if (generic != key) Press(generic);
}

void KeyState::Release(int key) {
    if (!Valid(key)) return;
    m_Down[key] = false;
    // The side-less key stays down while the other side is held.
    auto stillHeld = [&](int left, int right) {
        m_Down[GenericKeyOf(left)] = m_Down[left] || m_Down[right];
    };
    switch (key) {
        case VirtualKey::LeftShift:
        case VirtualKey::RightShift:
            stillHeld(VirtualKey::LeftShift, VirtualKey::RightShift);
            break;
        case VirtualKey::LeftControl:
        case VirtualKey::RightControl:
            stillHeld(VirtualKey::LeftControl, VirtualKey::RightControl);
            break;
        case VirtualKey::LeftAlt:
        case VirtualKey::RightAlt: stillHeld(VirtualKey::LeftAlt, VirtualKey::RightAlt); break;
        default: break;
    }
}

void KeyState::ReleaseAll() { m_Down.fill(false); }

namespace {

struct Fit {
    double Scale;  // window units per game pixel
    double OffsetX;
    double OffsetY;
};

Fit FitOf(const CursorMapping& m) {
    if (m.WindowWidth <= 0 || m.WindowHeight <= 0 || m.GameWidth <= 0 || m.GameHeight <= 0)
        return {1.0, 0.0, 0.0};
    double scale = std::min(static_cast<double>(m.WindowWidth) / m.GameWidth,
                            static_cast<double>(m.WindowHeight) / m.GameHeight);
    return {scale, (m.WindowWidth - m.GameWidth * scale) / 2,
            (m.WindowHeight - m.GameHeight * scale) / 2};
}

}  // namespace

std::array<double, 2> CursorMapping::ToGame(double windowX, double windowY) const {
    Fit fit = FitOf(*this);
    return {(windowX - fit.OffsetX) / fit.Scale, (windowY - fit.OffsetY) / fit.Scale};
}

std::array<double, 2> CursorMapping::ToWindow(double gameX, double gameY) const {
    Fit fit = FitOf(*this);
    return {gameX * fit.Scale + fit.OffsetX, gameY * fit.Scale + fit.OffsetY};
}

double CursorMapping::GamePerWindow() const { return 1.0 / FitOf(*this).Scale; }

void VirtualCursor::Set(int x, int y) {
    m_ExactX = x;
    m_ExactY = y;
    Confine();
    if (m_Captured || !m_Warp) return;
    // The middle of the pixel, so that the pointer's own report lands on the same pixel.
    auto [windowX, windowY] = m_Mapping.ToWindow(m_X + 0.5, m_Y + 0.5);
    m_Warp(static_cast<int>(std::floor(windowX)), static_cast<int>(std::floor(windowY)));
}

void VirtualCursor::SetCaptured(bool captured) {
    if (captured == m_Captured) return;
    m_Captured = captured;
    if (m_CaptureHook) m_CaptureHook(captured);
}

void VirtualCursor::SetMapping(const CursorMapping& mapping) {
    m_Mapping = mapping;
    Confine();
}

std::array<int, 2> VirtualCursor::Follow(double windowX, double windowY, double windowDeltaX,
                                         double windowDeltaY) {
    double scale = m_Mapping.GamePerWindow();
    if (m_Captured) {
        m_ExactX += windowDeltaX * scale;
        m_ExactY += windowDeltaY * scale;
    } else {
        auto [gameX, gameY] = m_Mapping.ToGame(windowX, windowY);
        m_ExactX = gameX;
        m_ExactY = gameY;
    }
    Confine();
    return {static_cast<int>(std::lround(windowDeltaX * scale)),
            static_cast<int>(std::lround(windowDeltaY * scale))};
}

void VirtualCursor::Confine() {
    double right = std::max(0, m_Mapping.GameWidth - 1);
    double bottom = std::max(0, m_Mapping.GameHeight - 1);
    m_ExactX = std::clamp(m_ExactX, 0.0, right);
    m_ExactY = std::clamp(m_ExactY, 0.0, bottom);
    m_X = static_cast<int>(std::floor(m_ExactX));
    m_Y = static_cast<int>(std::floor(m_ExactY));
}

namespace {

int ButtonKeyOf(MouseMessage message) {
    switch (message) {
        case MouseMessage::LeftDown:
        case MouseMessage::LeftUp:
        case MouseMessage::LeftDouble: return VirtualKey::LeftButton;
        case MouseMessage::RightDown:
        case MouseMessage::RightUp: return VirtualKey::RightButton;
        case MouseMessage::MiddleDown:
        case MouseMessage::MiddleUp: return VirtualKey::MiddleButton;
        default: return 0;
    }
}

bool IsPress(MouseMessage message) {
    return message == MouseMessage::LeftDown || message == MouseMessage::LeftDouble ||
           message == MouseMessage::RightDown || message == MouseMessage::MiddleDown;
}

}  // namespace

void InputState::Apply(Event& event) {
    if (auto* down = std::get_if<KeyDown>(&event)) {
        m_Keys.Press(down->ExactKey ? down->ExactKey : down->Key);
        m_Keys.SetCharacter(down->Key, down->Character);
    } else if (auto* up = std::get_if<KeyUp>(&event)) {
        m_Keys.Release(up->ExactKey ? up->ExactKey : up->Key);
    } else if (auto* mouse = std::get_if<MouseEvent>(&event)) {
        bool moves = mouse->Message == MouseMessage::Move;
        // Outside motion, a captured cursor stays where it is.
        auto [deltaX, deltaY] =
            moves || !m_Cursor.Captured()
                ? m_Cursor.Follow(mouse->X, mouse->Y, mouse->DeltaX, mouse->DeltaY)
                : std::array<int, 2>{0, 0};
        mouse->X = m_Cursor.X();
        mouse->Y = m_Cursor.Y();
        mouse->DeltaX = moves ? deltaX : 0;
        mouse->DeltaY = moves ? deltaY : 0;
        if (int key = ButtonKeyOf(mouse->Message)) {
            if (IsPress(mouse->Message)) {
                m_Keys.Press(key);
            } else {
                m_Keys.Release(key);
            }
            UpdateCapture();
        }
    } else if (auto* activation = std::get_if<Activation>(&event)) {
        if (!activation->Active) m_Keys.ReleaseAll();
        UpdateCapture();
    } else if (auto* resized = std::get_if<WindowResized>(&event)) {
        CursorMapping mapping = m_Cursor.Mapping();
        mapping.WindowWidth = resized->Width;
        mapping.WindowHeight = resized->Height;
        m_Cursor.SetMapping(mapping);
    }
}

void InputState::SetCaptureMode(CaptureMode mode) {
    m_CaptureMode = mode;
    UpdateCapture();
}

void InputState::UpdateCapture() {
    switch (m_CaptureMode) {
        case CaptureMode::Never: m_Cursor.SetCaptured(false); break;
        case CaptureMode::Always: m_Cursor.SetCaptured(true); break;
        case CaptureMode::WhileTurning:
            m_Cursor.SetCaptured(m_Keys.IsDown(VirtualKey::RightButton) ||
                                 m_Keys.IsDown(VirtualKey::MiddleButton));
            break;
    }
}

std::optional<Event> NextEvent(InputState& input, EventWait wait) {
    std::optional<Event> event = CurrentEventSource().Next(wait);
    if (event) input.Apply(*event);
    return event;
}

}  // namespace w9
