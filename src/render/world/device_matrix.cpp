#include "render/world/device_matrix.h"

namespace w9 {

gfx::Matrix4 ToDeviceMatrix(const Matrix4& m) {
    gfx::Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = m.M[r][c];
    return out;
}

Matrix4 FromDeviceMatrix(const gfx::Matrix4& m) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.M[r][c] = m(r, c);
    return out;
}

}  // namespace w9
