// One game day of the strategic world of the starter data at the fastest speed (frames of 1/60 s
// at 10000 game seconds a second), with 40 and with 160 squads of the three computer sides at war
// spread over the map: the cost of the sides' steps, sighting, fights and orders together.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ai/squad_ai.h"
#include "baked_folder.h"
#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/math/random.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "save/load_fixups.h"
#include "strategy/ai_manager.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"

namespace w9 {
namespace {

constexpr float FrameStep = 1.0f / 60;  // time units of a frame at speed 10000
constexpr int FramesPerDay = 518;       // 86400 / 10000 x 60

// The sides' squads, set afresh before every day measured.
void PlaceSquads(int count) {
    AIManager& manager = *StrategicAi();
    Random placing(7);
    for (int i = 1; i < StratSideSlots; ++i) manager.Side(i)->Squads.clear();
    for (int n = 0; n < count; ++n) {
        StratSide& side = *manager.Side(1 + n % 3);
        side.AddSquad(100 + 800 * placing.Unit(), 100 + 800 * placing.Unit(), 6 + placing.Int(6));
    }
}

void StrategyDay(benchmark::State& state, int squads) {
    std::filesystem::path baked = bench::BakedStarterFolder();
    if (baked.empty()) {
        state.SkipWithError("the tests have not baked the starter data");
        return;
    }
    Installed<QuestGroupList> groups;
    Installed<AttitudeList> attitudes;
    Installed<KeyPlaceList> places;
    Installed<GlobalRelations> relations;
    Installed<QuestState> quests;
    Installed<StrategicGame> strategy;
    Installed<LoadFixupList> fixups;
    Installed<GameFolder> folder(baked);
    CreateStrategicWorld();
    ResolveLoadFixups(false);
    SetGlobalRelation(1005, 1006, Relation::Enemy);
    SetGlobalRelation(1005, 1007, Relation::Enemy);
    SetGlobalRelation(1006, 1007, Relation::Enemy);
    for (auto _ : state) {
        state.PauseTiming();
        CreateAiManager();
        PlaceSquads(squads);
        state.ResumeTiming();
        for (int frame = 0; frame < FramesPerDay; ++frame) StrategicAi()->Update(FrameStep);
        state.PauseTiming();
        DeleteAiManager();
        state.ResumeTiming();
    }
    DeleteStrategicWorld();
}
void StrategyDay40(benchmark::State& state) { StrategyDay(state, 40); }
void StrategyDay160(benchmark::State& state) { StrategyDay(state, 160); }
BENCHMARK(StrategyDay40)->Name("Strategy/Day")->Unit(benchmark::kMillisecond);
BENCHMARK(StrategyDay160)->Name("Strategy/Day160")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
