// Whom an order of the player reaches: every selected member of the local side, or the main
// selected character alone while the order is only previewed.
#pragma once

#include <vector>

#include "monster/pose.h"

namespace w9 {

class Monster;
class PlayerController;

std::vector<Monster*> OrderedCharacters();
// A planned approach runs when the character runs, else walks.
MoveMode ApproachGait(const Monster& character);
// The squad AI's graph of the character gives way to an order of the player: a running graph is
// suspended (answers whether it was, so that the order can queue its resume) or stopped.
bool SuspendRunningGraph(Monster& character);
void StopRunningGraph(Monster& character);
// The resume of a graph that an order suspended, at the end of the character's queue.
void ResumeSuspendedGraph(Monster& character, bool suspended);

}  // namespace w9
