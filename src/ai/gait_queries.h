// How far and how fast a character goes as the squad AI plans for it: the route budget of an
// effort and the speed of a step, from its agility, its load, its fatigue and its actor's gaits.
#pragma once

#include "monster/pose.h"

namespace w9 {

class Monster;

// How long a route the character plans for the effort: the amount in metres, stretched by its
// load and by its actor's running gait in its current pose, shortened by its fatigue.
float RouteBudget(const Monster& character, float amount);
// The actor's speed entry for a step of the move mode in the pose, times the character's speed
// factor.
float StepSpeed(const Monster& character, MoveMode mode, Pose pose);

}  // namespace w9
