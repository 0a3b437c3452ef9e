// How two characters regard each other, from their pairwise attitudes, their own attitudes towards
// the global sides and the relations between those sides; and what the quests make of an attack.
#pragma once

#include <cstdint>

#include "monster/allegiance.h"

namespace w9 {

class Monster;
struct QuestGroup;

// How a regards b. Pairwise attitudes win; then the two characters' attitudes towards each
// other's quest side, made equal when they differ; then the global relation of their sides.
Relation RelationBetween(Monster& a, Monster& b);

// Every member of the group (living or dead) takes the attitude towards the global side; then
// the sides are regrouped. Codes outside the seven change nothing but still regroup.
void SetGroupAttitudeToSide(const QuestGroup& group, int sideCode, Relation relation);
void SetMonsterAttitudeToSide(Monster& character, int sideCode, Relation relation);
// Pairwise attitudes between the character and every member of a side; then the regrouping.
void SetMonsterAttitudeToSideMembers(Monster& character, int side, Relation relation);

}  // namespace w9
