// What turns a model file into a light-mapped level piece: the piece's light-map index and the
// light-map triangles (corner positions with their light-map coordinates) that the light-map
// builder made for it. The baker hands one to the model-file loader; the game never does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

struct LightMapTriangle {
    std::array<Vector3, 3> Corners;
    std::array<Vector2, 3> Uv;
};

struct LevelSource {
    std::int32_t LightMapIndex = -1;
    std::vector<LightMapTriangle> Triangles;
};

// The first triangle whose corners match the three positions in order (each squared distance
// below 0.0001), or null.
const LightMapTriangle* FindLightMapTriangle(const LevelSource& source,
                                             const std::array<Vector3, 3>& corners);

}  // namespace w9
