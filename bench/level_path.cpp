// A* over a navigation graph of 2000 check points: a 50 x 40 lattice of marks two metres apart,
// each linked to its eight neighbours, searched corner to corner.
#include <benchmark/benchmark.h>

#include <vector>

#include "level/nav/check_point.h"
#include "level/nav/nav_graph.h"

namespace w9 {
namespace {

void PathOver2000Nodes(benchmark::State& state) {
    constexpr int width = 50, depth = 40, count = width * depth;
    std::vector<CheckPoint> points(count);
    NavGraph graph(count + 2);
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x) {
            int i = z * width + x;
            points[i].Position = {x * 2.0f, 0, z * 2.0f};
            graph.SetNode(i, &points[i]);
        }
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x)
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, nz = z + dz;
                    if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= width || nz >= depth)
                        continue;
                    // Every seventh node is a little dearer to enter, so the way bends.
                    int to = nz * width + nx;
                    float cost =
                        VectorDistance(points[z * width + x].Position, points[to].Position) *
                        (to % 7 == 0 ? 1.5f : 1.0f);
                    graph.AddEdge(z * width + x, to, cost);
                }
    for (auto _ : state) {
        bool found = graph.FindPath(0, count - 1);
        benchmark::DoNotOptimize(found);
    }
    state.counters["cost"] = graph.FoundCost();
}
BENCHMARK(PathOver2000Nodes)->Name("Path/2000Nodes")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace w9
