// A full bake of the starter data into an empty folder on every core, as after a fresh clone:
// every job runs and every file is written.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bake/bake.h"

namespace w9 {
namespace {

void FullBake(benchmark::State& state) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "w9-bench-bake";
    bake::BakeOptions options;
    options.Assets = std::filesystem::path(W9_SOURCE_DIR) / "assets";
    options.Game = folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
        bake::BakeReport report = bake::Bake(options);
        if (!report.Succeeded()) {
            state.SkipWithError(report.Errors.front().c_str());
            break;
        }
        state.counters["files"] = double(report.Written.size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(FullBake)->Name("Bake/Full")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace w9
