// Level traces on the village scene. Each iteration runs a fixed mix of sight lines between
// standing heights and ground probes straight down.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level_village.h"

namespace w9 {
namespace {

struct Village {
    LevelGeometry Geometry;
    std::vector<std::pair<Vector3, Vector3>> Segments;

    Village() {
        Geometry.Reset(100);
        int pieceIndex = 0;
        for (const bench::VillagePiece& piece : bench::MakeVillage()) {
            for (const bench::Quad& q : piece.Quads)
                for (CollisionTriangle t : {MakeCollisionTriangle(q[0], q[1], q[2]),
                                            MakeCollisionTriangle(q[0], q[2], q[3])}) {
                    t.Class = piece.Class;
                    t.Piece = pieceIndex;
                    Geometry.AddTriangle(t);
                }
            ++pieceIndex;
        }
        Geometry.Build();
        Random random(5);
        for (int i = 0; i < 1024; ++i) {
            float x = random.Unit() * 180 - 90, z = random.Unit() * 180 - 90;
            if (i % 2 == 0) {  // a ground probe
                Segments.push_back({{x, 5, z}, {x, -200, z}});
            } else {  // a sight line of up to 60 m
                float a = random.Unit() * 6.283f, r = random.Unit() * 60;
                Vector3 eye{x, bench::VillageHeight(x, z) + 1.6f, z};
                Vector3 to{x + std::cos(a) * r, 0, z + std::sin(a) * r};
                to.Y = bench::VillageHeight(to.X, to.Z) + 1.2f;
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
