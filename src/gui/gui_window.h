// A window of the interface: the base of every screen and of the message box. The game shows one
// current window; the frame routines draw it, and the input controller asks it for the control
// under the pointer and hands it keys and wheel motion. Controls live in its child list.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gui/gui_control.h"

namespace w9 {

class HintPopup;

// An inventory or item panel that a window has open; Escape clicks its close control while its
// frame shows.
class WindowPanel {
public:
    virtual ~WindowPanel() = default;
    virtual GuiControl* Frame() = 0;
    virtual GuiControl* CloseControl() = 0;
};

// The id of the message box window: one past the game's switchable screens.
inline constexpr int MessageBoxWindowId = 28;

// Input codes of OnKey besides virtual keys.
namespace WindowInput {
inline constexpr int LeftClick = 1;
inline constexpr int RightClick = 2;
inline constexpr int DoubleClick = 515;
// What lies under the pointer is to be looked at anew.
inline constexpr int Recheck = -1;
}  // namespace WindowInput

class GuiWindow {
public:
    // The window's id is its screen id for the game's screens. A new window is hidden until it
    // becomes current.
    explicit GuiWindow(int id);
    virtual ~GuiWindow();
    GuiWindow(const GuiWindow&) = delete;
    GuiWindow& operator=(const GuiWindow&) = delete;

    int Id() const { return m_Id; }
    bool Hidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }

    // A virtual key of a key press, or a WindowInput code; true when handled. The base handles
    // Escape while an item panel shows.
    virtual bool OnKey(int code);
    // A typed character (Windows-1251) for the window's edit boxes; true when taken.
    virtual bool OnCharacter(std::uint8_t) { return false; }
    // Seconds of real time since the last frame.
    virtual void Draw(float frameTime);
    // The control under a screen point: the captured control while one holds the mouse, else
    // the child drawn last that is hit, else the default control.
    virtual GuiControl* HitTest(int x, int y, bool useMask, bool rectangleOnly);
    // Notches of the wheel, positive away from the player.
    virtual void OnMouseWheel(float) {}
    // Called by the modal loop after it ends.
    virtual void OnModalEnd() {}

    // Controls are appended at the tail (drawn last).
    template <class T>
    T* AddControl(std::unique_ptr<T> control) {
        T* raw = control.get();
        Children.Append(raw, std::move(control));
        return raw;
    }
    void AddControl(GuiControl* control) { Children.Append(control); }
    // Takes the control out of the child list, deleting it when the list owned it.
    void RemoveChild(GuiControl* control) { Children.Remove(control); }
    // Keeps a control that was taken off the window in one of its own callbacks until the
    // window's next draw, so that the callback does not free the control it runs in.
    void Retire(std::unique_ptr<GuiControl> control);

    // Gives a control its hint, making the window's popup on first use.
    void SetControlHint(GuiControl& control, std::string_view text);
    void SetControlHintValue(GuiControl& control, std::string_view text, int value);
    HintPopup* Popup() const { return m_HintPopup.get(); }

    ControlList Children;
    CursorPicture Cursor;
    GuiControl* DefaultControl = nullptr;
    WindowPanel* ItemPanel = nullptr;

private:
    void EnsureHintPopup();

    int m_Id;
    bool m_Hidden = true;
    std::unique_ptr<HintPopup> m_HintPopup;
    std::vector<std::unique_ptr<GuiControl>> m_Retired;
};

}  // namespace w9
