// Whether a round can leave a shooter's weapon along a line: ahead of the shooter and within the
// reach up and down of its pose.
#pragma once

#include "core/math/vector.h"

namespace w9 {

class Monster;

// The direction is a unit vector.
bool ShotDirectionAllowed(const Monster& shooter, const Vector3& direction);
// A round from the weapon toward the point.
bool CanShootToward(const Monster& shooter, const Vector3& point);

}  // namespace w9
