#include "support/starter_level.h"

#include <filesystem>

#include "app/application.h"
#include "level/level_frame.h"
#include "support/harness.h"
#include "world/game_timer.h"

namespace w9 {

bool EnterBakedLevel(const GameHarness& game, const std::string& name) {
    if (!std::filesystem::exists(game.DataFile("Media.pack/" + name + ".w9p"))) return false;
    ActivateLevel("Media.pack\\" + name, 0);
    return true;
}

bool EnterRangeInDaylight(GameHarness& game) {
    if (!EnterBakedLevel(game, "Tutorial")) return false;
    FindGameTimer()->SetTimeOfDay(14, 0, 0);
    TellLevelDayPeriod(FindGameTimer()->DayPeriod());
    return true;
}

}  // namespace w9
