#include "ai/ai_frame.h"

#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "quest/attitude_list.h"
#include "world/game_timer.h"

namespace w9 {

namespace {
constexpr int PlainBehaviourFlag = 9;
}

float AiGameStep() {
    GameTimer* timer = FindGameTimer();
    return timer ? timer->GameFrameTime() : 0;
}

bool PlainAiBehaviour() {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    return complexity && complexity->Flag(PlainBehaviourFlag);
}

void RebuildTeamsFromAi() { RebuildTeams(); }

}  // namespace w9
