// What characters, weapons and projectiles tell the squad AI: a character saw an enemy, changed,
// died or came under fire; and the warnings that fire leaves in the world for every computer
// character to heed.
#pragma once

#include "ai/squad_ai_state.h"
#include "core/math/vector.h"

namespace w9 {

class Monster;

// Stored kinds of an AI event.
enum class AiEventKind : int {
    SpottedEnemy = 1,
    CharacterEvent = 2,
    MemberKilled = 4,
    EnemyReported = 5,
    UnderFire = 6,
    AlertNearbyMembers = 7,
};

// The event with characters in hand; null for none.
void PostAiEvent(int side, int group, AiEventKind kind, Monster* character, Monster* other);
// In a network game the server tells the allies of a side of an enemy it saw.
void ReportEnemyToAllies(int side, Monster& enemy);
void ForgetUnknownDead(MonsterId character);
// A line of fire from the same origin only lasts longer; any other warning is added.
void AddLineOfFireWarning(int kind, int side, const Vector3& origin, const Vector3& secondPoint,
                          const Vector3& point, float time);
void AddGlobalWarning(int kind, int side, const Vector3& origin, const Vector3& point, float time);

}  // namespace w9
