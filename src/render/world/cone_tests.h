// Culling tests of the scene: whether a sphere or a surface patch can be reached by a light cone,
// and the side planes of a view pyramid. Plain records of floats; no state.
#pragma once

#include <array>

#include "core/math/vector.h"

namespace w9 {

// A light cone from its apex along a unit axis. CosHalfAngle and SinHalfAngle describe the half
// opening angle; RangeSquared is the squared reach in metres (the patch test ignores it).
struct LightCone {
    Vector3 Apex{};
    Vector3 Axis{0, 0, 1};
    float CosHalfAngle = 1;
    float SinHalfAngle = 0;
    float RangeSquared = 0;
};

struct BoundingSphere {
    Vector3 Centre{};
    float Radius = 0;
};

// The parallelogram Corner, Corner + Edge1, Corner + Edge2, Corner + Edge1 + Edge2.
struct SurfacePatch {
    Vector3 Corner{};
    Vector3 Edge1{};
    Vector3 Edge2{};
};

// A view volume: an apex and four base corners in order around the base. Build derives the rest.
struct ViewPyramid {
    Vector3 Apex{};
    std::array<Vector3, 4> Corners{};

    Vector3 Axis{};                        // unit, from the apex to the mean of the corners
    std::array<Vector3, 4> SideNormals{};  // unit; edge i x edge i+1
    std::array<Vector3, 4> Edges{};        // corner minus apex
    Vector3 BaseSide12{};                  // corner 2 - corner 1
    Vector3 BaseSide14{};                  // corner 4 - corner 1

    void Build();
};

bool SphereTouchesCone(const BoundingSphere& sphere, const LightCone& cone);
bool ConeTouchesPatch(const SurfacePatch& patch, const LightCone& cone);

// Cone-to-cone pairs are never culled.
constexpr bool ConeTouchesCone(const LightCone&, const LightCone&) { return true; }

}  // namespace w9
