// The view-area overlay of a character: a fan of sight traces from the eye over the half angle
// to each side of its heading, each stopped by what blocks sight. The overlay draws the fan as
// translucent triangles from the eye to consecutive end points.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/colour.h"
#include "core/math/vector.h"
#include "level/geometry/trace.h"
#include "render/world/queued_primitives.h"

namespace w9 {

class LevelGeometry;

inline constexpr int ViewAreaRays = 64;
// What blocks sight: solid surfaces and scene objects, not bodies.
inline constexpr std::uint32_t ViewAreaMask = trace_mask::Ground | trace_mask::Models;
// How far the overlay reaches, in metres.
inline constexpr float ViewAreaRange = 40;
// The fan's colours: the field of view and the field of fire, both translucent.
inline constexpr Argb ViewAreaSightColour = MakeArgb(0x50, 0x40, 0xE0, 0x60);
inline constexpr Argb ViewAreaFireColour = MakeArgb(0x50, 0xF0, 0x50, 0x30);

struct ViewArea {
    Vector3 Eye;
    std::array<Vector3, ViewAreaRays> Ends;  // from the left edge of the fan to the right
};

// heading: the horizontal angle of the view (radians, 0 along +z, growing towards +x).
ViewArea ComputeViewArea(const LevelGeometry& level, const Vector3& eye, float heading,
                         float halfAngle, float range);

// The fan as a triangle list: one triangle from the eye to each pair of neighbouring ends.
std::vector<ColouredVertex> ViewAreaTriangles(const ViewArea& area, Argb colour);

}  // namespace w9
