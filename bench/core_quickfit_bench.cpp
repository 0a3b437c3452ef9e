// QuickFit against the general heap on the traffic it serves: many small blocks of mixed sizes,
// each freed and replaced at random while the rest stay alive.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/base/quick_fit.h"

namespace w9 {
namespace {

constexpr int LiveBlocks = 4096;

// The same slots and sizes for both allocators.
struct ChurnPlan {
    ChurnPlan() {
        std::uint32_t state = 12345;
        for (auto& step : Steps) {
            state = state * 1664525u + 1013904223u;
            step.Slot = (state >> 8) % LiveBlocks;
            step.Size = 8 + (state >> 20) % 57;  // 8 to 64 bytes, as list and table nodes are
        }
    }
    struct Step {
        std::uint32_t Slot;
        std::uint32_t Size;
    };
    std::array<Step, 1 << 16> Steps;
};

const ChurnPlan& Plan() {
    static const ChurnPlan plan;
    return plan;
}

template <class Alloc, class Free>
void Churn(benchmark::State& state, Alloc alloc, Free free) {
    const ChurnPlan& plan = Plan();
    std::vector<void*> live(LiveBlocks);
    for (int i = 0; i < LiveBlocks; ++i) live[i] = alloc(plan.Steps[i].Size);
    std::size_t next = 0;
    for (auto _ : state) {
        const ChurnPlan::Step& step = plan.Steps[next++ & (plan.Steps.size() - 1)];
        free(live[step.Slot]);
        live[step.Slot] = alloc(step.Size);
        benchmark::DoNotOptimize(live[step.Slot]);
    }
    for (void* block : live) free(block);
    state.SetItemsProcessed(state.iterations());
}

void QuickFitChurn(benchmark::State& state) {
    QuickFit quickFit;
    Churn(
        state, [&](std::size_t size) { return quickFit.Alloc(size); },
        [&](void* block) { quickFit.Free(block); });
}
BENCHMARK(QuickFitChurn)->Name("QuickFit/Churn");

void MallocChurn(benchmark::State& state) {
    Churn(
        state, [](std::size_t size) { return std::malloc(size); },
        [](void* block) { std::free(block); });
}
BENCHMARK(MallocChurn)->Name("Malloc/Churn");

}  // namespace
}  // namespace w9
