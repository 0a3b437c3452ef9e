// The one conversion between the maths library's 4 x 4 matrices and the graphics device's.
#pragma once

#include "core/math/matrix.h"
#include "platform/gfx/types.h"

namespace w9 {

// A matrix of the maths library as the graphics device takes it.
gfx::Matrix4 ToDeviceMatrix(const Matrix4& m);
// And back, for a matrix made for the device.
Matrix4 FromDeviceMatrix(const gfx::Matrix4& m);

}  // namespace w9
