// What a modal message box asks of the game while its loop runs: the pause and the controller's
// mode are kept and given back, and each turn of the loop handles one event or runs one frame.
#pragma once

#include "gui/message_box.h"

namespace w9 {

class Application;

class AppModalHost : public ModalHost {
public:
    explicit AppModalHost(Application& app) : m_App(app) {}

    bool IsLoading() override;
    bool IsRunning() override;
    bool IsDedicatedServer() override;
    bool CanDrawBeneath() override;
    void BeginBox() override;
    bool SetAutoPauseLock(bool locked) override;
    GuiWindow* ShowBox(GuiWindow& box) override;
    void RunTurn() override;
    void HideBox(GuiWindow& box, GuiWindow* beneath) override;
    void EndBox() override;

private:
    struct SavedPause {
        bool Pause = false;
        bool Hard = false;
        bool Auto = false;
    };

    Application& m_App;
    // Boxes nest: each keeps what it found.
    std::vector<SavedPause> m_Saved;
};

}  // namespace w9
