// The markers that outline the places of a sector where a squad can leave its level: a row of
// small stakes along each zone's border, bobbing slowly on the ground.
#pragma once

#include <array>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

inline constexpr float ZoneMarkerSpacing = 1.5f;  // metres between signs along a border

// Evenly spaced points around the closed border through the four corners, the corners among
// them, each side split into steps of at most the spacing; a border without length gives its
// one corner.
std::vector<Vector3> ZoneBorderPoints(const std::array<Vector3, 4>& corners, float spacing);

// How high over the ground a sign's centre stands after the seconds: its half height, and up to
// 5 cm more as it bobs, its phase shifted by its place in the row so that a wave runs along the
// border.
float ZoneMarkerLift(float seconds, int index);

}  // namespace w9
