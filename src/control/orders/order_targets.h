// Whom an order of the player reaches: every selected member of the local side, or the main
// selected character alone while the order is only previewed.
#pragma once

#include <vector>

namespace w9 {

class Monster;
class PlayerController;

std::vector<Monster*> OrderedCharacters(const PlayerController& controller);

}  // namespace w9
