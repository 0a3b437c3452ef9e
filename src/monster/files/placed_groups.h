// Where the members of a group file stand when their level is already running, and the level's
// own characters that a quest's placement doubles. A squad is spread along a short, level
// stretch of the route graph, away from and out of sight of its enemies; a character a quest
// puts into the level takes the place of one of the level that stands at the same spot of the
// same room.
#pragma once

#include <vector>

#include "world/monster_id.h"

namespace w9 {

// Spreads the group evenly along two linked route nodes 10 to 30 apart at nearly the same height
// (the first character nearest the neighbour node), from a random node on. With avoidEnemies
// both nodes lie 60 m or more from the first member of a side that the group's side regards as
// an enemy (without one, the local side's first member), and the stretch's middle is out of its
// sight. Nothing moves when no stretch serves.
void PlaceGroupOnRoute(const std::vector<MonsterId>& group, bool avoidEnemies);

// For each character of the list: every other character on a side that is not of the roster and
// stands within 0.2 of it in a room of the same name leaves the sector and is deleted.
void RemovePlacedDuplicates(const std::vector<MonsterId>& placed);

}  // namespace w9
