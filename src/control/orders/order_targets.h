// Whom an order of the player reaches: every selected member of the local side, or the main
// selected character alone while the order is only previewed.
#pragma once

#include <vector>

#include "monster/pose.h"

namespace w9 {

class Monster;
class PlayerController;

std::vector<Monster*> OrderedCharacters(const PlayerController& controller);
// A planned approach runs when the character runs, else walks.
MoveMode ApproachGait(const Monster& character);

}  // namespace w9
