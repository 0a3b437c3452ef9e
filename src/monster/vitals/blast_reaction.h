// What a blast does to a character: the blast as it reaches the character and the pure rule that
// turns its distance into the wound of the wave and the stun.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

struct ItemType;

// The item type that stands for the blast itself when it wounds.
inline constexpr std::string_view WaveItemType = "Wave";

// A blast as the wave hands it to a character.
struct BlastRecord {
    Vector3 Centre;
    const ItemType* Exploding = nullptr;  // what went off; none gives no wound
    const ItemType* Wave = nullptr;       // what wounds; none gives no wound
    MonsterId Attacker;                   // who threw or placed it
};

// The reach that the wound of a blast is measured against: 1.2 x the blast radius of a grenade,
// a launcher round, an ammunition box or a mine, 0 for anything else.
float BlastReach(const ItemType& exploding);

// The wave's share of a character at distance from a blast of the reach.
struct BlastHit {
    float Ratio = 0;          // distance / reach
    float HitDistance = 0;    // the wave's point of impact lies this far towards the centre
    float RelativeSpeed = 0;  // of the wave item's start speed, on arrival at the character
    float StunSeconds = 0;
};
// speedLossShare is the wave item's speed loss per metre over its start speed: the wave loses
// it on the way from its point of impact and arrives with (1 - ratio)^2 of its start speed. Once
// the ground under the character is known the stun lasts twice as long.
BlastHit ComputeBlastHit(float distance, float reach, float speedLossShare, bool groundKnown);

}  // namespace w9
