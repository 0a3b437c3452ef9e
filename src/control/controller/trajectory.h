// The path of a thrown or launched object, as the aim modes show it: points of a flight under
// gravity, stopped where it first meets the level.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/math/vector.h"
#include "render/world/queued_primitives.h"

namespace w9 {

// Answers the point where the segment first hits the level, or none.
using TrajectoryTrace = std::function<std::optional<Vector3>(const Vector3&, const Vector3&)>;

// Fills the points from the start with the velocity (m/s); steps of 0.05 s, 0.005 s above 100
// m/s, at most 999. A hit ends the list 0.02 above the hit point; with a target the list ends at
// it once the flight has passed it.
void BuildTrajectory(std::vector<Vector3>& points, const Vector3& start, const Vector3& velocity,
                     const std::optional<Vector3>& target, float gravityFactor,
                     const TrajectoryTrace& trace);

// The ribbon of crawling arrows along a path, as a triangle strip of two vertices per point: a
// band 0.04 wide across the path, twisted about it by 1.5 radians a second of the clock, its
// arrows moving along it once every two seconds. Fewer than two points give no strip.
std::vector<TexturedVertex> BuildArrowStrip(const std::vector<Vector3>& points, float clock);

}  // namespace w9
