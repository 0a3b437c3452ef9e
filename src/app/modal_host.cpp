#include "app/modal_host.h"

#include "app/application.h"
#include "control/controller_mode.h"
#include "menus/console.h"
#include "monster/character_passes.h"
#include "multiplayer/network_game.h"
#include "world/console_variables.h"

namespace w9 {

bool AppModalHost::IsLoading() { return m_App.IsLoading(); }
bool AppModalHost::IsRunning() { return m_App.Running(); }
bool AppModalHost::IsDedicatedServer() { return w9::IsDedicatedServer(); }

bool AppModalHost::CanDrawBeneath() {
    return HasSelectedCharacter() || !FindGameMode()->Is(ScreenId::MainHud);
}

void AppModalHost::BeginBox() {
    PauseState& pause = *FindPause();
    m_Saved.push_back({pause.Pause(), pause.HardPause(), pause.AutoPause()});
    if (!FindGameMode()->IsMultiplayer()) pause.SetAutoPause(true);
    if (HasSelectedCharacter()) PushControllerMode();
    ChangeControllerMode(ControllerMode::Interface);
}

bool AppModalHost::SetAutoPauseLock(bool locked) {
    PauseState& pause = *FindPause();
    bool was = pause.AutoPauseLocked();
    pause.SetAutoPauseLock(locked);
    return was;
}

GuiWindow* AppModalHost::ShowBox(GuiWindow& box) {
    GuiContext& context = m_App.Gui();
    GuiWindow* beneath = context.Current;
    context.Current = &box;
    return beneath;
}

void AppModalHost::RunTurn() {
    // The network threads post their messages while the lock is given up.
    if (WorldLockCount() > 0) {
        UnlockWorld();
        LockWorld();
    }
    m_App.RunEventOrFrame();
}

void AppModalHost::HideBox(GuiWindow&, GuiWindow* beneath) {
    GuiContext& context = m_App.Gui();
    context.Captured = nullptr;
    context.Current = beneath;
}

void AppModalHost::EndBox() {
    if (HasSelectedCharacter()) PopControllerMode();
    SavedPause saved = m_Saved.empty() ? SavedPause{} : m_Saved.back();
    if (!m_Saved.empty()) m_Saved.pop_back();
    if (FindGameMode()->IsMultiplayer()) return;
    PauseState& pause = *FindPause();
    pause.SetPause(saved.Pause);
    pause.SetHardPause(saved.Hard);
    pause.SetAutoPause(saved.Auto);
}

}  // namespace w9
