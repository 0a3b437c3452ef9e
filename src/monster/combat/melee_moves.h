// The moves of hand-to-hand fighting: strikes by the poses of the two fighters, the weapon and
// the body zone, and the bodychecks and dodges that answer them. The table is fixed.
#pragma once

#include <array>
#include <string_view>

#include "core/math/vector.h"

namespace w9 {

enum class MeleeMoveKind : int { Empty = 0, Strike = 1, Bodycheck = 2, Dodge = 3 };

// Strikes: 0 hand or legs, 1 bayonet, 2 knife. Dodges: 0 left, 1 right, 2 backward.
inline constexpr int MeleeHands = 0;
inline constexpr int MeleeBayonet = 1;
inline constexpr int MeleeKnife = 2;
inline constexpr int DodgeBackward = 2;
// The body zone of a strike at the whole body, applied as the torso.
inline constexpr int AnyZone = 5;

struct MeleeMove {
    MeleeMoveKind Kind = MeleeMoveKind::Empty;
    int Animation = 0;
    int AttackerPose = 0;
    std::string_view Name;
    int Variant = 0;
    // Strikes: the weapon class that fits best, the pose of the one struck, the zone and the
    // bases of the blow.
    int WeaponClass = 0;
    int TargetPose = 0;
    int Zone = AnyZone;
    float HealthBase = 0;
    float StaminaBase = 0;
    // Bodychecks and dodges: the factors on the blow they answer.
    float HealthFactor = 0;
    float StaminaFactor = 0;
};

inline constexpr int MeleeMoveCount = 30;
using MeleeMoveTable = std::array<MeleeMove, MeleeMoveCount>;
const MeleeMoveTable& MeleeMoves();
// The row, or null for an index out of the table (a number read from a save or a message).
const MeleeMove* MeleeMoveAt(int row);

// What the table searches need of the two fighters.
struct MeleeFighter {
    int Pose = 2;
    int WeaponClass = 0;  // the WeaponClass of the held weapon, 0 without
};

// The best strike of the variant for the poses, the weapon and the zone; -1 when the table has no
// row of the variant.
int FindMeleeMoveRow(const MeleeFighter& attacker, const MeleeFighter& target, int zone,
                     int variant);
// The way a defender dodges an attacker at that bearing (the signed angle from the defender's
// facing to the attacker, positive to the left): backward from the front, else to a side.
int MeleeDodgeDirection(float bearing);
// The defender's answer of a kind (a bodycheck, which takes the attacker's weapon class, or a
// dodge in a direction) for its pose; -1 when the table has none.
int FindMeleeReactionRow(const MeleeFighter& attacker, const MeleeFighter& defender,
                         MeleeMoveKind kind, int direction);

// The defender's chance to defend, by the two melee skills.
float MeleeDefenceChance(int defenderSkill, int attackerSkill);

}  // namespace w9
