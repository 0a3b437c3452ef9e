// The quests' records that the world holds, for a test that runs without a world.
#pragma once

#include "core/base/installed.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"

namespace w9::test {

struct QuestRecords {
    Installed<QuestGroupList> Groups;
    Installed<AttitudeList> Attitudes;
    Installed<KeyPlaceList> Places;
    Installed<GlobalRelations> GlobalSides;
    Installed<QuestState> State;
};

}  // namespace w9::test
