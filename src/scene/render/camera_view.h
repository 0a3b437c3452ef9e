// Whether the camera can see a point: the one visibility question the whole game asks about world
// points (markers, impact marks, the sun's flares, the camera itself).
#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "level/geometry/trace.h"

namespace w9 {

// What the level's trace must not cross between the camera and the point.
inline constexpr unsigned CameraViewTraceMask = trace_mask::SolidClasses | trace_mask::SeeThrough |
                                                trace_mask::Models | trace_mask::Unread12 |
                                                trace_mask::SkipCutAway;

// Whether the point lies in front of the four side planes of the view (each through the eye).
bool IsInsideViewSides(const Vector3& point, const Matrix4& view, const Matrix4& projection);

// The point is in the camera's view: inside the side planes of the device's view and
// projection, with occlusionCheck not behind level geometry (which writes a distance of 0), and
// with hudCheck not under a window of the main HUD. distance receives the distance from the eye.
bool IsPointInCameraView(const Vector3& point, float& distance, bool occlusionCheck,
                         bool hudCheck = false);

}  // namespace w9
