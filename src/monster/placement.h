// Bringing a character to a spot or near another character: the helpers that orders, talks and
// scripts use to place characters.
#pragma once

#include <vector>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;

// The queued actions of the character end within the distance of the target (or at most 0.1
// beyond it).
bool IsWithinDistance(const Monster& character, const Monster& target, float distance);

// With force the character stands on the spot at once; otherwise it is sent there, and put there
// directly when no path leads there.
void PlaceMonsterAt(Monster& character, const Vector3& spot, bool force);

// Brings the character within the distance of the target: nothing to do when it already is;
// else the first of ten spots on the circle of that radius around the target (36 degrees apart,
// starting on the side of the character) that the target can see and a move can be planned to.
// With place the character is put there at once, else the move is queued. When no spot serves,
// fallback puts it on the last one; without fallback the answer is false.
bool MoveNearTarget(Monster& character, const Monster& target, float distance, bool place,
                    bool fallback);

// A group enters the level around a point, in the ring between the two radii: each character
// takes a random free stand place of the level (one no other member stands within 1.5 of), then
// an occupied one, and the rest try up to 200 random points of the ring traced down onto the
// ground until one stands and reaches the point. Everyone placed faces the point. Nothing happens
// without a level or for an empty group.
void PlaceGroupAroundPoint(const std::vector<MonsterId>& group, const Vector3& point,
                           float innerRadius, float outerRadius);
// The group enters around the loaded sector's attack place (attack set) or defend place, in the
// ring from 0.3 to 1.8 times its radius.
void PlaceGroupAtSectorEntry(const std::vector<MonsterId>& group, bool attack);

}  // namespace w9
