// Where a world point shows on the screen, for labels and markers drawn over the scene.
#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

// The point through view x projection and a viewport of width x height pixels (depth 0 to 1):
// x and y in pixels from the top left, z the depth.
Vector3 ProjectToViewport(const Vector3& point, const Matrix4& viewProjection, int width,
                          int height);

// The screen position of the point as the camera shows it; false when it lies outside the
// camera's side planes or, with hudCovers, a control of the main HUD covers it.
bool ProjectToScreen(const Vector3& point, int& x, int& y, bool hudCovers = true);

}  // namespace w9
