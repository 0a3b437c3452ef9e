// A member's reaction to an enemy that its side reported or that fired at it: take cover, answer
// fire, throw, or keep watching.
#pragma once

namespace w9 {

class Monster;

void ReactToAiEvent(Monster& character, Monster& enemy, int nearby);

}  // namespace w9
