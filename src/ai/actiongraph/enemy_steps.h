// The enemy steps of an action graph: which enemy a "ChooseEnemy" or "GetLastViewedEnemy" step
// yields, from the enemies the character's runner knows, and how the graph tells the player
// that it cannot go on.
#pragma once

#include <string_view>

#include "world/monster_id.h"

namespace w9 {

class ActionGraphRunner;
class Monster;

// The earliest noticed enemy still known, after a fresh look round; none without one.
MonsterId GetLastViewedEnemy(ActionGraphRunner& runner, Monster& character);
// The first known enemy in the distance class (0 any, 1 up to 20 m, 2 from 20 to 80 m, 3 beyond;
// the bounds belong to both classes that meet there); none when no known enemy is in it.
MonsterId ChooseEnemy(ActionGraphRunner& runner, Monster& character, int distanceClass);
// A character's graph cannot go on: the text in the log and, for a character of the player's
// side, in a box with an OK button.
void ReportGraphProblem(const Monster& character, std::string_view text);

}  // namespace w9
