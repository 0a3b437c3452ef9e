// The start of a multiplayer match: the sides' relations from their roles' colours, a character
// for every enabled soldier of every side's role (with the same ids on every peer), the roster
// that the statistics window shows, and on the host the computer sides' AI groups.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "world/monster_id.h"

namespace w9 {

class Monster;
class SideManager;
class SoldierModelList;
struct ScenarioItem;
struct ScenarioSoldier;

// One side of the match as the statistics window lists it: its characters are those with ids
// from the first to the last (-1 both when its role placed nobody).
struct RosterEntry {
    int PlayerKey = 0;
    std::string Name;
    int FirstId = -1;
    int LastId = -1;
};

// A computer side's soldiers are that much better or worse by the side's AI level.
float AiLevelSkillFactor(int aiLevel);
// A skill value scaled by the factor of the AI level, cut toward zero.
int ScaleSkillForAiLevel(int value, int aiLevel);
// A computer side's members in (count / 2) + 1 groups, member i in group i modulo that.
std::vector<std::vector<MonsterId>> SplitIntoAiGroups(std::span<const MonsterId> members);

// Turns the sides and their roles of the current scenario into a running match; every peer runs
// it with the same scenario and side table, after the level is loaded.
void PlaceScenario(SideManager& sides);
// The character of a soldier for the side; none when its model is not among the models.
Monster* CreateScenarioSoldier(const ScenarioSoldier& soldier, int side,
                               const SoldierModelList& models);
// Gives the character the items, each into its doll place. An item whose pocket another item
// makes (a vest pocket before the vest) waits once at the end; what still finds no pocket, or no
// room, is left out. The list keeps the order the items were given in.
void PlaceScenarioItems(std::vector<ScenarioItem>& items, Monster& character);

}  // namespace w9
