// What a character needs around it to be made and read without a world: the quests' records,
// the console variables, the strategic game, the sector roster and the registry, installed in
// the world's order.
#pragma once

#include "core/base/installed.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "strategy/strategic_game.h"
#include "support/quest_records.h"
#include "world/console_variables.h"

namespace w9::fuzz {

struct CharacterWorld {
    test::QuestRecords Quests;
    Installed<ConsoleVariables> Console;
    Installed<StrategicGame> Strategy;
    Installed<SectorRoster> Roster;
    Installed<MonsterRegistry> Registry;
};

}  // namespace w9::fuzz
