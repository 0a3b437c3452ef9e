// How fast a character moves and turns: the gait speeds of its actor, slowed by the load it
// carries and by its loss of energy; and from them how long a queued step takes.
#pragma once

#include <array>
#include <optional>

#include "model/actor/actor_type.h"
#include "monster/pose.h"

namespace w9 {

class Monster;

// What the speeds are made of, read from the character.
struct GaitConditions {
    float SpeedFactor = 1;  // from the character's agility
    float Overload = 1;     // carried weight over capacity, at least 1
    float Fatigue = 1;      // 1 rested, up to 1.3 exhausted
    const std::array<float, GaitCount>* Speeds = nullptr;  // the actor's; none: every gait 1
};
// The conditions of the character as it stands now.
GaitConditions GaitConditionsOf(const Monster& character);

// (max - current) / max x 0.3 + 1.
float FatigueFactor(float maxEnergy, float energy);
// The gait of a movement type in a pose; none where the table has none (running while lying).
std::optional<Gait> GaitFor(MoveMode type, Pose pose);
// The speed of a gait; a gait the actor does not list (or lists as 0) counts as 1.
float GaitSpeed(const GaitConditions& conditions, Gait gait);

// Motion kinds of the speed rules: a move, a turn, a played motion.
inline constexpr int MoveKindMove = 0;
inline constexpr int MoveKindTurn = 1;
inline constexpr int MoveKindPlay = 2;

float MoveFactor(int kind, MoveMode type, Pose pose, const GaitConditions& conditions);
float MoveSpeed(int kind, MoveMode type, Pose pose, const GaitConditions& conditions);
// x x overload / fatigue x speed factor x the run gait of the pose.
float ScaleByRunGait(float x, Pose pose, const GaitConditions& conditions);
// Seconds for a turn by the angle (radians, signed) at a speed.
float TurnTime(float angle, Pose pose, float speed);

}  // namespace w9
