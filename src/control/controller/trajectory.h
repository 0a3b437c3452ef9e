// The path of a thrown or launched object, as the aim modes show it: points of a flight under
// gravity, stopped where it first meets the level.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

// Answers the point where the segment first hits the level, or none.
using TrajectoryTrace = std::function<std::optional<Vector3>(const Vector3&, const Vector3&)>;

// Fills the points from the start with the velocity (m/s); steps of 0.05 s, 0.005 s above 100
// m/s, at most 999. A hit ends the list 0.02 above the hit point; with a target the list ends at
// it once the flight has passed it.
void BuildTrajectory(std::vector<Vector3>& points, const Vector3& start, const Vector3& velocity,
                     const std::optional<Vector3>& target, float gravityFactor,
                     const TrajectoryTrace& trace);

}  // namespace w9
