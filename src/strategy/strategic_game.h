// What the strategic game keeps from start-up to shutdown: the strategic map and the computer
// sides' manager while the world is set up, the tuning values that outlive a manager, the handler
// that asks the player, what the map screen keeps between its openings, and the player's squads
// on the map. The world holds one; the folder's
// own calls (StrategicWorld(), StrategicAi(), StratSquads() and the rest) answer from it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "strategy/ai_manager.h"
#include "strategy/screens/quest_descriptions.h"
#include "strategy/sector_map_tables.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_map_values.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_world.h"

namespace w9 {

// The tuning values of the manager's file: a missing file keeps them.
struct StrategicTuning {
    float TimeRndFight = 0.00000001f;
    float MovingCoef = 0.0000003f;
};

// The player's squads, the ids they hold, the selected one, and who answers for their members.
struct StratSquadList {
    std::vector<std::unique_ptr<StratSquad>> Squads;
    std::array<bool, MaxStratSquads> Taken{};
    int Selected = -1;
    SquadMembers* Members = nullptr;  // installed stand-ins, else the characters
    CharacterSquadMembers Characters;
};

struct StrategicGame {
    std::unique_ptr<StratWorld> Map;
    std::unique_ptr<AIManager> Ai;  // made again for every new single-player game
    StrategicTuning Tuning;
    PromptHandler Prompts;
    StrategicMapValues MapValues;
    SectorMapTables MapTables;
    QuestDescriptions Quests;  // handed over while the quests panel asks
    // Last, so that the squads go first: a squad leaving takes its mirror from the manager.
    StratSquadList Squads;
};

// The world's strategic game, or null without a world.
StrategicGame* FindStrategicGame();

}  // namespace w9
