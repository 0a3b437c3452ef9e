#include "world/game_mode.h"

#include "core/base/installed.h"

namespace w9 {

RunState RunStateOf(ScreenId screen) {
    switch (screen) {
        case ScreenId::MainHud:
        case ScreenId::Talk:
        case ScreenId::HireCharacter:
        case ScreenId::Shop:
        case ScreenId::ActionModeler:
        case ScreenId::MultiplayerWaiting:
        case ScreenId::MultiplayerCountdown:
        case ScreenId::ReplayPanel: return RunState::Tactical;
        case ScreenId::StrategicMap:
        case ScreenId::CharacterInfo: return RunState::Strategic;
        default: return RunState::Frozen;
    }
}

void GameMode::Set(ScreenId screen, RunState run) {
    if (run != RunState::Frozen) {
        SetLastRunning(screen, run);
    } else if (m_Run != RunState::Frozen) {
        SetLastRunning(m_Screen, m_Run);
    }
    bool runStateChanged = run != m_Run;
    m_Screen = screen;
    m_Run = run;
    if (m_Listener) m_Listener(screen, run, runStateChanged);
}

}  // namespace w9
