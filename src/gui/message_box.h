// The modal message box: a text with Yes/No, OK or Yes/No/Cancel buttons that does not return
// until the player has answered. Its loop runs inside the caller and keeps the game's frames
// going underneath through the ModalHost that the application installs; while it runs, screen
// switches and queued commands wait, and the game is paused outside network games.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/scroll_bar.h"
#include "gui/text_list.h"

namespace w9 {

// The buttons of a box, which are also its answers.
namespace BoxAnswer {
inline constexpr int None = 0;  // still open, or the game was closed
inline constexpr int Yes = 1;
inline constexpr int No = 2;
inline constexpr int Ok = 4;
inline constexpr int Cancel = 8;
}  // namespace BoxAnswer

// What the modal loop asks of the game; the application puts its own in the GuiContext.
class ModalHost {
public:
    virtual ~ModalHost() = default;

    // While a level or pack loads no box is shown and the answer is No.
    virtual bool IsLoading() = 0;
    // False once the game has been asked to close.
    virtual bool IsRunning() = 0;
    // A dedicated server answers its own boxes after a while.
    virtual bool IsDedicatedServer() = 0;
    // Whether the window beneath is worth drawing under the box (the main HUD is not while no
    // character is selected).
    virtual bool CanDrawBeneath() { return true; }

    // Before the box shows: the pause flags are saved and, outside network games, the automatic
    // pause is switched on; the controller's mode is saved and it changes to the interface mode.
    virtual void BeginBox() = 0;
    // Sets the lock that keeps the automatic pause as it is; answers the lock as it was.
    virtual bool SetAutoPauseLock(bool locked) = 0;
    // The box becomes the current window (the box sets the GuiContext's itself); answers the
    // window that was current, which the host keeps alive, or null.
    virtual GuiWindow* ShowBox(GuiWindow& box) = 0;
    // One turn of the loop: the world lock is given up and taken back, one pending event is
    // handled, or, with none, the device checked and one frame run.
    virtual void RunTurn() = 0;
    // The box is current no more: the captured control is cleared and the window beneath is
    // current again.
    virtual void HideBox(GuiWindow& box, GuiWindow* beneath) = 0;
    // After the box: the controller's mode and, outside network games, the pause flags come
    // back.
    virtual void EndBox() = 0;
};

class MessageBoxWindow : public GuiWindow {
public:
    // The frame in the middle of the screen with the buttons of the flags and an empty text.
    explicit MessageBoxWindow(int buttons);
    ~MessageBoxWindow() override;

    // Runs the loop until answered; answers the flag of the pressed button, None when the
    // game closed meanwhile or no host is installed, No during loading.
    int RunModal();

    // For boxes derived from this one: the answer becomes the button's flag when the button is
    // under the pointer.
    void AnswerFromButton(GuiControl* button);
    void SetAnswer(int answer) { m_Answer = answer; }
    int Answer() const { return m_Answer; }

    bool OnKey(int code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float delta) override;

    TextList& Text() { return m_Text; }
    GuiControl& Frame() { return *m_Frame; }
    ScrollBar* Scroller() const { return m_ScrollBar; }
    GuiWindow* WindowBeneath() const { return m_Beneath; }
    // Drawn after the text, with the box and the frame time.
    std::function<void(MessageBoxWindow&, float)> DrawCallback;
    bool DrawBeneath = true;

    GuiControl* YesButton() const { return m_Yes; }
    GuiControl* NoButton() const { return m_No; }
    GuiControl* OkButton() const { return m_Ok; }
    GuiControl* CancelButton() const { return m_Cancel; }

private:
    void Layout();
    GuiControl* MakeButton(std::string_view normal, std::string_view pressed, int answer);
    void PlaceText();
    void MakeScrollBar();
    bool PointerInText() const;
    void UpdatePointerPicture();

    bool m_Dragging = false;
    int m_GrabX = 0;
    int m_GrabY = 0;
    GuiControl* m_Yes = nullptr;
    GuiControl* m_No = nullptr;
    GuiControl* m_Ok = nullptr;
    GuiControl* m_Cancel = nullptr;
    GuiControl* m_Frame = nullptr;     // a child of the window
    ScrollBar* m_ScrollBar = nullptr;  // a child of the frame
    TextList m_Text;
    int m_Answer = BoxAnswer::None;
    GuiWindow* m_Beneath = nullptr;
    float m_MarginX = 0;
    float m_MarginY = 0;
    float m_TextBottom = 0;
    float m_Elapsed = 0;
    TextureResource* m_UpCursor = nullptr;
    TextureResource* m_DownCursor = nullptr;
};

// Shows a text (opaque black) with the buttons of the flags until answered, and answers.
int ShowMessageBox(std::string_view text, int buttons, bool drawBeneath = true);
// A box without text, not yet running: the caller fills its text and runs it.
std::unique_ptr<MessageBoxWindow> CreateMessageBox(int buttons);

// Ends the innermost running box as if the answer had been chosen; nothing without one.
void AnswerModalBox(int answer);

}  // namespace w9
