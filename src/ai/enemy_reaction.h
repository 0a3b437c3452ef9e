// A member's reaction to an enemy that its side reported or that fired at it: take cover, answer
// fire, throw, or keep watching.
#pragma once

namespace w9 {

class Monster;

// The character guesses where the enemy is and answers with a personal order; alerted is nonzero
// when a mate told it rather than its own eyes and ears. Nothing happens while it already has a
// personal order.
void ReactToAiEvent(Monster& character, Monster& enemy, int alerted);
// The chance that a character hears where a silenced shot came from, for the shot's loudness and
// factor at the distance (metres); it may fall below 0.
float SilencedLocateChance(float loudness, float factor, float distance);
// The character leads the calm plan of a group of its side.
bool IsLeaderOfIdleGroupPlan(const Monster& character);

}  // namespace w9
