// Level traces on the village scene. Each iteration runs a fixed mix of sight lines between
// standing heights and ground probes straight down; a pass of the level's own traces makes no
// allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "allocation_count.h"
#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level_village.h"

#ifdef W9_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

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
    long allocations = 0;
    for (auto _ : state) {
        long before = AllocationCount();
        for (const auto& [from, to] : village.Segments) {
            TraceResult result;
            hits += village.Geometry.TraceSegment(from, to, trace_mask::Ground, trace_mode::None,
                                                  result);
        }
        allocations += AllocationCount() - before;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * village.Segments.size());
    state.counters["triangles"] = static_cast<double>(village.Geometry.Triangles().size());
    state.counters["allocations_per_pass"] =
        double(allocations) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(TraceLevel)->Name("Trace/Level");

#ifdef W9_HAVE_EMBREE
// The same rays through a general-purpose ray tracer, over the same triangles the ground mask
// selects (the solid ones): the yardstick for Trace/Level.
struct EmbreeVillage {
    RTCDevice Device = nullptr;
    RTCScene Scene = nullptr;

    EmbreeVillage() {
        const Village& village = TheVillage();
        std::vector<const CollisionTriangle*> solid;
        for (const CollisionTriangle& t : village.Geometry.Triangles())
            if (t.ClassBit() & trace_mask::Ground) solid.push_back(&t);
        Device = rtcNewDevice(nullptr);
        Scene = rtcNewScene(Device);
        RTCGeometry geometry = rtcNewGeometry(Device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* vertices = static_cast<float*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                    3 * sizeof(float), 3 * solid.size()));
        auto* indices = static_cast<unsigned*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                    3 * sizeof(unsigned), solid.size()));
        for (std::size_t i = 0; i < solid.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                vertices[9 * i + 3 * k] = solid[i]->Vertex[k].X;
                vertices[9 * i + 3 * k + 1] = solid[i]->Vertex[k].Y;
                vertices[9 * i + 3 * k + 2] = solid[i]->Vertex[k].Z;
                indices[3 * i + k] = static_cast<unsigned>(3 * i + k);
            }
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(Scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(Scene);
    }
    ~EmbreeVillage() {
        rtcReleaseScene(Scene);
        rtcReleaseDevice(Device);
    }

    bool Trace(const Vector3& from, const Vector3& to, float& fraction) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit hit{};
        hit.ray.org_x = from.X, hit.ray.org_y = from.Y, hit.ray.org_z = from.Z;
        hit.ray.dir_x = to.X - from.X, hit.ray.dir_y = to.Y - from.Y, hit.ray.dir_z = to.Z - from.Z;
        hit.ray.tnear = 0;
        hit.ray.tfar = 1;
        hit.ray.mask = ~0u;
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(Scene, &context, &hit);
        fraction = hit.ray.tfar;
        return hit.hit.geomID != RTC_INVALID_GEOMETRY_ID;
    }
};

void TraceEmbree(benchmark::State& state) {
    const Village& village = TheVillage();
    static const EmbreeVillage embree;
    // Both must find the same hits: a differing verdict or a fraction off by more than 1e-4.
    int differing = 0;
    for (const auto& [from, to] : village.Segments) {
        TraceResult result;
        float fraction = 1;
        bool ours = village.Geometry.TraceSegment(from, to, trace_mask::Ground, 0, result);
        bool theirs = embree.Trace(from, to, fraction);
        if (ours != theirs || (ours && std::fabs(fraction - result.Fraction) > 1e-4f)) ++differing;
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : village.Segments) {
            float fraction;
            hits += embree.Trace(from, to, fraction);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * village.Segments.size());
    state.counters["differing"] = differing;
}
BENCHMARK(TraceEmbree)->Name("Trace/Embree");
#endif

}  // namespace
}  // namespace w9
