#include "menus/endgame/held_pauses.h"

#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

bool InNetworkGame() {
    const GameMode* mode = FindGameMode();
    return mode && mode->IsMultiplayer();
}

}  // namespace

HeldPauses::HeldPauses() {
    PauseState* pause = FindPause();
    if (!pause || InNetworkGame()) return;
    m_Flags = pause->FlagsWord();
    m_Held = true;
    pause->ApplySaved(0, pause->SlowMotionMode());
}

HeldPauses::~HeldPauses() {
    PauseState* pause = FindPause();
    if (!pause || !m_Held || InNetworkGame()) return;
    pause->ApplySaved(m_Flags, pause->SlowMotionMode());
}

}  // namespace w9
