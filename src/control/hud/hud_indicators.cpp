#include "control/hud/hud_indicators.h"

#include <cmath>

namespace w9 {

float NewEnemyMark::Step(const View& view, float frameTime, float life) {
    if (Time < 0) return -1;
    // A mark whose enemy died or left would hold back the marks behind it for ever.
    if (!view.Exists) {
        Time = FreeMarkTime;
        return -1;
    }
    if (OnScreen && !view.Visible && Time <= life - GrowTime) {
        Time = FreeMarkTime;
        return -1;
    }
    if (!OnScreen) {
        if (!view.InsideScreen) return -1;
        OnScreen = true;
        Time = life;
    }
    float elapsed = life - Time;
    float growth = elapsed > GrowTime ? 1.0f : std::sqrt(std::max(0.0f, elapsed) / GrowTime);
    Time -= frameTime;
    if (Time < 0) Time = FreeMarkTime;
    return growth;
}

void AddNewEnemyMark(NewEnemyMarks& marks, int character, float life) {
    if (life <= 0) return;
    for (std::size_t i = marks.size(); i-- > 0;) {
        if (!marks[i].Free()) continue;
        marks[i] = {character, false, life};
        return;
    }
}

std::array<bool, 16> MarksToStep(const NewEnemyMarks& marks, float life) {
    std::array<bool, 16> step{};
    bool recentStarted = false;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const NewEnemyMark& mark = marks[i];
        bool waiting = mark.Time == life;
        step[i] = !(recentStarted && waiting);
        if (step[i] && mark.Time >= life - NewEnemyMark::StartWindow) {
            recentStarted = true;
        }
    }
    return step;
}

}  // namespace w9
