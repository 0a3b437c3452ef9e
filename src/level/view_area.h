// The view-area overlay of a character: a fan of sight traces from the eye over the half angle
// to each side of its heading, each stopped by what blocks sight. The overlay draws the fan as
// translucent triangles from the eye to consecutive end points.
#pragma once

#include <array>
#include <cstdint>

#include "core/math/vector.h"

namespace w9 {

class LevelGeometry;

inline constexpr int ViewAreaRays = 64;
// What blocks sight: solid surfaces and scene objects, not bodies.
inline constexpr std::uint32_t ViewAreaMask = 0x49F;

struct ViewArea {
    Vector3 Eye;
    std::array<Vector3, ViewAreaRays> Ends;  // from the left edge of the fan to the right
};

// heading: the horizontal angle of the view (radians, 0 along +z, growing towards +x).
ViewArea ComputeViewArea(const LevelGeometry& level, const Vector3& eye, float heading,
                         float halfAngle, float range);

}  // namespace w9
