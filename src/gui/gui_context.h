// What the interface needs of the running game at any moment: the screen size that its 800 x 600
// layouts are scaled to, where the player's pointer is, what the input controller holds, which
// window is current and whether a modal box runs. The application installs one
// (Installed<GuiContext>) and keeps it up to date; tests fill one by hand.
#pragma once

#include <functional>
#include <memory>

namespace w9 {

class GuiControl;
class GuiWindow;
class HintPopup;
class KeyState;
class MessageBoxWindow;
class ModalHost;

// Every layout is given for this screen and multiplied by the scale factors.
inline constexpr float LayoutScaleX = 0.00125f;       // 1 / 800
inline constexpr float LayoutScaleY = 0.0016666667f;  // 1 / 600

struct GuiContext {
    int ScreenWidth = 800;
    int ScreenHeight = 600;

    // The pointer in screen pixels and the left button, as the input controller last saw them.
    int PointerX = 0;
    int PointerY = 0;
    bool LeftButtonDown = false;
    // The right or middle button turns the camera: boxes are not dragged meanwhile.
    bool MouseLook = false;
    // The control that holds the mouse while a button is held on it; a window's hit test
    // answers it whatever lies under the pointer.
    GuiControl* Captured = nullptr;
    // The window that is drawn and asked for the control under the pointer.
    GuiWindow* Current = nullptr;
    // Held keys; none means no key is held.
    const KeyState* Keys = nullptr;

    // Set while a modal box runs its loop: screen switches and queued commands wait meanwhile.
    bool ModalLoopRunning = false;
    // The innermost running box, and what its loop asks of the game.
    MessageBoxWindow* RunningBox = nullptr;
    ModalHost* Host = nullptr;
    // Loops that wait on the player inside a frame without a box (a talk waiting for an
    // answer): frames go on, but queued commands, the deletion of replaced screens and the
    // quests' own update wait until the last has ended.
    int WaitLoops = 0;

    // Makes a window's hint popup when a control first gets a hint; without one no popup shows.
    std::function<std::unique_ptr<HintPopup>(GuiWindow&)> MakeHintPopup;

    float ScaleX() const { return static_cast<float>(ScreenWidth) * LayoutScaleX; }
    float ScaleY() const { return static_cast<float>(ScreenHeight) * LayoutScaleY; }
};

// The installed context, or null.
GuiContext* FindGuiContext();

// The installed context's values; without one the layout screen, a pointer at (0, 0) and no
// window.
float ScreenScaleX();
float ScreenScaleY();
int ScreenWidth();
int ScreenHeight();
int PointerX();
int PointerY();
bool IsLeftButtonDown();
bool IsKeyHeld(int virtualKey);
GuiWindow* CurrentWindow();
GuiControl* CapturedControl();
bool IsModalLoopRunning();
// A modal box or a wait loop runs.
bool IsWaitingOnPlayer();

}  // namespace w9
