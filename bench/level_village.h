// A village-sized scene for the level benchmarks: terrain in two-metre squares, forty houses
// with walls, roofs and window panes, and sixty fences, as quads per piece.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "core/math/random.h"
#include "core/math/vector.h"
#include "level/geometry/collision_triangle.h"

namespace w9::bench {

using Quad = std::array<Vector3, 4>;

struct VillagePiece {
    TriangleClass Class = TriangleClass::Solid;
    std::vector<Quad> Quads;
};

inline float VillageHeight(float x, float z) {
    return 0.3f * std::sin(x * 0.11f) + 0.2f * std::cos(z * 0.07f);
}

inline std::vector<VillagePiece> MakeVillage() {
    std::vector<VillagePiece> pieces;
    VillagePiece& terrain = pieces.emplace_back();
    for (int i = -50; i < 50; ++i)
        for (int j = -50; j < 50; ++j) {
            float x0 = i * 2.0f, z0 = j * 2.0f, x1 = x0 + 2, z1 = z0 + 2;
            terrain.Quads.push_back({Vector3{x0, VillageHeight(x0, z0), z0},
                                     {x0, VillageHeight(x0, z1), z1},
                                     {x1, VillageHeight(x1, z1), z1},
                                     {x1, VillageHeight(x1, z0), z0}});
        }
    Random random(3);
    auto at = [](Vector3 p, float h) { return Vector3{p.X, h, p.Z}; };
    for (int house = 0; house < 40; ++house) {
        float x = random.Unit() * 160 - 85, z = random.Unit() * 160 - 85;
        float w = 6 + random.Unit() * 6, d = 6 + random.Unit() * 6;
        float y = VillageHeight(x, z), top = y + 3;
        VillagePiece walls, panes;
        panes.Class = TriangleClass::Pane;
        Vector3 c[4] = {{x, 0, z}, {x + w, 0, z}, {x + w, 0, z + d}, {x, 0, z + d}};
        for (int i = 0; i < 4; ++i) {
            Vector3 a = c[i], b = c[(i + 1) % 4];
            Vector3 m0 = Lerp(a, b, 0.4f), m1 = Lerp(a, b, 0.6f);
            walls.Quads.push_back({at(a, y), at(a, top), at(m0, top), at(m0, y)});
            walls.Quads.push_back({at(m1, y), at(m1, top), at(b, top), at(b, y)});
            walls.Quads.push_back({at(m0, y), at(m0, y + 1), at(m1, y + 1), at(m1, y)});
            walls.Quads.push_back({at(m0, y + 2.2f), at(m0, top), at(m1, top), at(m1, y + 2.2f)});
            panes.Quads.push_back(
                {at(m0, y + 1), at(m0, y + 2.2f), at(m1, y + 2.2f), at(m1, y + 1)});
        }
        walls.Quads.push_back(
            {Vector3{x, top, z}, {x, top, z + d}, {x + w, top, z + d}, {x + w, top, z}});
        pieces.push_back(std::move(walls));
        pieces.push_back(std::move(panes));
    }
    for (int i = 0; i < 60; ++i) {
        float x = random.Unit() * 180 - 90, z = random.Unit() * 180 - 90;
        VillagePiece& fence = pieces.emplace_back();
        fence.Class = TriangleClass::SeeThrough;
        fence.Quads.push_back(
            {Vector3{x, 0, z}, {x, 1.2f, z}, {x + 4, 1.2f, z + 1}, {x + 4, 0, z + 1}});
    }
    return pieces;
}

}  // namespace w9::bench
