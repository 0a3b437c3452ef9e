// The records of groups outside the level that know a character by its id.
#include "level/loaded_levels.h"
#include "monster/vitals/vitals.h"
#include "quest/attitude_list.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "strategy/squads_in_level.h"
#include "strategy/strat_squad.h"

namespace w9 {

void ForgetInGroupRecords(int character, bool keepSquads) {
    RemoveFromStratSquads(character);
    // A soldier that dies is a loss of its squad on the map; one that leaves is not.
    OnSquadMemberDied(character, keepSquads);
    OnQuestGroupMemberDeath(character);
    Attitudes().RemoveMonster(character);
}

int QuestIntVariable(int id) {
    const std::int32_t* value = Quests().Engine().FindIntVariable(id);
    return value ? *value : 0;
}

bool PlayerSquadInLevelSector() {
    const Level* level = CurrentLevel();
    return level && IsPlayerSquadInSector(level->SectorIndex());
}

}  // namespace w9
