#include "app/screen_switch.h"

#include "app/render_links.h"
#include "control/controller_mode.h"
#include "control/player_input.h"
#include "control/talk.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "monster/selection.h"
#include "world/command_queue.h"

namespace w9 {

namespace {

bool Refuses(ControllerMode mode) {
    return mode == ControllerMode::CarryingItem || mode == ControllerMode::WindowDrag ||
           mode == ControllerMode::ObjectDrag;
}

bool Loading() {
    CommandQueue* queue = Installed<CommandQueue>::Find();
    return queue && queue->IsLoading();
}

}  // namespace

ScreenSwitcher::ScreenSwitcher() { RegisterGameScreens(*this); }

ScreenSwitcher::~ScreenSwitcher() { ReleaseAll(); }

void ScreenSwitcher::Register(ScreenId id, ScreenMaker maker) {
    if (IsSwitchableScreen(static_cast<int>(id))) m_Makers[static_cast<int>(id)] = std::move(maker);
}

bool ScreenSwitcher::Has(ScreenId id) const {
    int index = static_cast<int>(id);
    return IsSwitchableScreen(index) && m_Makers[index].Make != nullptr;
}

GuiWindow* ScreenSwitcher::Screen(ScreenId id) const {
    if (m_Current && m_Current->Id() == static_cast<int>(id)) return m_Current.get();
    return nullptr;
}

bool ScreenSwitcher::Switch(ScreenId id) {
    if (id != ScreenId::MainHud) FinishMainCharacterPlanning();
    if (Refuses(CurrentControllerMode())) return false;
    if (m_Current && m_Current->Id() == static_cast<int>(id)) return true;
    if (IsModalLoopRunning()) {
        AnswerModalBox(BoxAnswer::Ok);
        Installed<CommandQueue>::Get().Post(CommandType::SwitchScreen).Payload = id;
        return true;
    }
    if (!Has(id)) {
        LogMessage(LogLevel::Important, "Screen {} is not in this game yet; the screen stays",
                   static_cast<int>(id));
        return false;
    }

    GameMode& mode = *FindGameMode();
    ScreenId previous = mode.Screen();
    const ScreenMaker& maker = m_Makers[static_cast<int>(id)];
    std::unique_ptr<GuiWindow> screen = maker.Make();
    if (!screen) return false;
    if (CurrentControllerMode() == ControllerMode::ContextMenu) {
        ChangeControllerMode(ControllerMode::Interface);
    }
    m_Retired = std::move(m_Current);
    screen->SetHidden(false);

    mode.Set(id, RunStateOf(id));
    ChangeControllerMode(ControllerMode::None);
    // Modes saved over the screen being left have nothing to return to on the new one.
    ClearControllerModes();
    ChangeControllerMode(id == ScreenId::MainHud ? ControllerMode::Move
                                                 : ControllerMode::Interface);
    m_Current = std::move(screen);
    if (GuiContext* context = FindGuiContext()) context->Current = m_Current.get();
    ReselectMainCharacter();

    if (id == ScreenId::MainHud && !Loading() && previous != ScreenId::Talk &&
        previous != ScreenId::MultiplayerWaiting) {
        ReleaseUnusedTextures();
    }
    if (maker.Opened) maker.Opened(*m_Current, previous);
    return true;
}

void ScreenSwitcher::SwitchByRequest(int code) {
    switch (code) {
        case 3:
        case 4:
        case 5:
        case 6:
        case 23: Switch(static_cast<ScreenId>(code)); return;
        case 1:
            if (StartTalkWhenReady()) return;
            [[fallthrough]];
        case 0:
            if (LocalSideHasMembers()) Switch(ScreenId::MainHud);
            return;
        default: return;
    }
}

void ScreenSwitcher::ReleaseAll() {
    if (GuiContext* context = FindGuiContext(); context && context->Current == m_Current.get()) {
        context->Current = nullptr;
    }
    m_Retired.reset();
    m_Current.reset();
}

bool SwitchScreen(ScreenId id) {
    ScreenSwitcher* screens = Installed<ScreenSwitcher>::Find();
    return screens && screens->Switch(id);
}

GuiWindow* CurrentScreen() {
    ScreenSwitcher* screens = Installed<ScreenSwitcher>::Find();
    return screens ? screens->Current() : nullptr;
}

bool HasScreen(ScreenId id) {
    ScreenSwitcher* screens = Installed<ScreenSwitcher>::Find();
    return screens && screens->Has(id);
}

}  // namespace w9
