// The sky dome's mesh: its 33 x 33 height grid cut into right triangles, 16 square patches of
// two root triangles each, by always splitting the triangle whose split removes the most height
// error (weighed by its depth in the view), its neighbours split along so that no crack opens,
// until about 1800 triangles exist.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

struct DomeTessellation {
    std::vector<Vector3> Vertices;  // three a triangle, the triangles above the horizon only
    int Leaves = 0;                 // triangles of the mesh before the horizon cut
    int Steps = 0;                  // forced splits made
};

inline constexpr int DomeTriangleTarget = 1800;
inline constexpr int DomeStepLimit = 1000;
// Triangles wholly below this height are left out.
inline constexpr float DomeHorizonCut = -100;

// grid: row-major heights, row x side + column, side = 4 x cells + 1 with cells a power of two.
// The dome spans -domeSize / 2 .. domeSize / 2 in x and z. The view decides the depth term.
DomeTessellation TessellateDome(std::span<const std::int16_t> grid, int side, int domeSize,
                                const Matrix4& view, int target = DomeTriangleTarget);

}  // namespace w9
