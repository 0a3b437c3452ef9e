// A window of the interface: the base of every screen and of the message box. The game shows one
// current screen; the frame routines draw it and the input code asks it what the pointer is over.
#pragma once

namespace w9 {

class GuiWindow {
public:
    // The window's id is its screen id for the game's screens.
    explicit GuiWindow(int id) : m_Id(id) {}
    virtual ~GuiWindow() = default;
    GuiWindow(const GuiWindow&) = delete;
    GuiWindow& operator=(const GuiWindow&) = delete;

    int Id() const { return m_Id; }
    bool Hidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }

    // Draws the window and its controls; seconds of real time since the last frame.
    virtual void Draw(float realFrameTime);
    // Notches of the wheel, positive away from the player.
    virtual void OnMouseWheel(float delta);

private:
    int m_Id;
    bool m_Hidden = true;
};

}  // namespace w9
