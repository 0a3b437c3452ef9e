// Level traces on a village-sized scene: terrain in two-metre squares, forty houses with walls,
// roofs and windows, fences. Each iteration runs a fixed mix of sight lines between standing
// heights and ground probes straight down.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"

namespace w9 {
namespace {

void AddQuad(LevelGeometry& geometry, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
             TriangleClass kind, int piece) {
    for (CollisionTriangle t : {MakeCollisionTriangle(a, b, c), MakeCollisionTriangle(a, c, d)}) {
        t.Class = kind;
        t.Piece = piece;
        geometry.AddTriangle(t);
    }
}

float Height(float x, float z) { return 0.3f * std::sin(x * 0.11f) + 0.2f * std::cos(z * 0.07f); }

// Four walls, a flat roof and a pane in the middle of each wall.
void AddHouse(LevelGeometry& geometry, float x, float z, float w, float d, int piece) {
    float y = Height(x, z), top = y + 3;
    Vector3 c[4] = {{x, 0, z}, {x + w, 0, z}, {x + w, 0, z + d}, {x, 0, z + d}};
    for (int i = 0; i < 4; ++i) {
        Vector3 a = c[i], b = c[(i + 1) % 4];
        Vector3 m0 = Lerp(a, b, 0.4f), m1 = Lerp(a, b, 0.6f);
        auto at = [](Vector3 p, float h) { return Vector3{p.X, h, p.Z}; };
        AddQuad(geometry, at(a, y), at(a, top), at(m0, top), at(m0, y), TriangleClass::Solid,
                piece);
        AddQuad(geometry, at(m1, y), at(m1, top), at(b, top), at(b, y), TriangleClass::Solid,
                piece);
        AddQuad(geometry, at(m0, y), at(m0, y + 1), at(m1, y + 1), at(m1, y), TriangleClass::Solid,
                piece);
        AddQuad(geometry, at(m0, y + 2.2f), at(m0, top), at(m1, top), at(m1, y + 2.2f),
                TriangleClass::Solid, piece);
        AddQuad(geometry, at(m0, y + 1), at(m0, y + 2.2f), at(m1, y + 2.2f), at(m1, y + 1),
                TriangleClass::Pane, piece + 1);
    }
    AddQuad(geometry, {x, top, z}, {x, top, z + d}, {x + w, top, z + d}, {x + w, top, z},
            TriangleClass::Solid, piece);
}

struct Village {
    LevelGeometry Geometry;
    std::vector<std::pair<Vector3, Vector3>> Segments;

    Village() {
        Geometry.Reset(100);
        for (int i = -50; i < 50; ++i)
            for (int j = -50; j < 50; ++j) {
                float x0 = i * 2.0f, z0 = j * 2.0f, x1 = x0 + 2, z1 = z0 + 2;
                AddQuad(Geometry, {x0, Height(x0, z0), z0}, {x0, Height(x0, z1), z1},
                        {x1, Height(x1, z1), z1}, {x1, Height(x1, z0), z0}, TriangleClass::Solid,
                        0);
            }
        Random random(3);
        int piece = 1;
        for (int i = 0; i < 40; ++i, piece += 2)
            AddHouse(Geometry, random.Unit() * 160 - 85, random.Unit() * 160 - 85,
                     6 + random.Unit() * 6, 6 + random.Unit() * 6, piece);
        for (int i = 0; i < 60; ++i) {
            float x = random.Unit() * 180 - 90, z = random.Unit() * 180 - 90;
            AddQuad(Geometry, {x, 0, z}, {x, 1.2f, z}, {x + 4, 1.2f, z + 1}, {x + 4, 0, z + 1},
                    TriangleClass::SeeThrough, piece);
        }
        Geometry.Build();
        for (int i = 0; i < 1024; ++i) {
            float x = random.Unit() * 180 - 90, z = random.Unit() * 180 - 90;
            if (i % 2 == 0) {  // a ground probe
                Segments.push_back({{x, 5, z}, {x, -200, z}});
            } else {  // a sight line of up to 60 m
                float a = random.Unit() * 6.283f, r = random.Unit() * 60;
                Vector3 eye{x, Height(x, z) + 1.6f, z};
                Vector3 to{x + std::cos(a) * r, 0, z + std::sin(a) * r};
                to.Y = Height(to.X, to.Z) + 1.2f;
                Segments.push_back({eye, to});
            }
        }
    }
};

const Village& TheVillage() {
    static const Village village;
    return village;
}

void TraceLevel(benchmark::State& state) {
    const Village& village = TheVillage();
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : village.Segments) {
            TraceResult result;
            hits += village.Geometry.TraceSegment(from, to, trace_mask::Ground, trace_mode::None,
                                                  result);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * village.Segments.size());
    state.counters["triangles"] = static_cast<double>(village.Geometry.Triangles().size());
}
BENCHMARK(TraceLevel)->Name("Trace/Level");

}  // namespace
}  // namespace w9
