// Bringing a character to a spot or near another character: the helpers that orders, talks and
// scripts use to place characters.
#pragma once

#include "core/math/vector.h"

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

}  // namespace w9
