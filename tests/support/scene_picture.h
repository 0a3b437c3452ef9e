// The game on a real device for tests that draw what it shows: a game on the baked starter data
// with an OpenGL device, and one scene pass from an eye read back as a picture.
#pragma once

#include <string>
#include <vector>

#include "core/math/vector.h"
#include "platform/gfx/device.h"
#include "support/harness.h"

namespace w9 {

// The baked starter data on an OpenGL device; the error lines named are expected.
HarnessOptions RealDeviceOptions(std::vector<std::string> expectedErrors = {"Resource is missing"});

// Draws the scene pass from the eye toward the point, with the vertical field of view in radians,
// on the sky's horizon colour; the picture is read back (rows from the top) when asked for, and
// is empty otherwise.
std::vector<gfx::Color> DrawScenePicture(gfx::Device& device, const Vector3& eye, const Vector3& at,
                                         float fieldOfView, bool readBack = true);

}  // namespace w9
