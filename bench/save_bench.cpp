// Saving and loading the village campaign in the middle of its first fight, on the silent device:
// a save to its file and a load from it, as the quick-save and quick-load keys run them, and a
// save of the same village with four times its characters (three more crowds of the village's
// count stand in the fields) for how the save grows with the characters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_group.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai_state.h"
#include "app/application.h"
#include "app/screen_switch.h"
#include "app/start_up.h"
#include "baked_folder.h"
#include "bench_session.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "gui/gui_window.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/clock.h"
#include "platform/system/dialogs.h"
#include "platform/system/events.h"
#include "platform/system/service.h"
#include "quest/quest_groups.h"
#include "save/game_entry.h"
#include "support/group_file.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int ContactFrameLimit = 60 * 60;
const std::string SaveName = "Bench";

bool Fighting() { return bench::BenchSession::AnyGroupFighting(); }

// The campaign's village, with the hero on the north patrol's way until it fights.
bool StartFight(bench::BenchSession& game) {
    if (!game.StartGame(GameType::Campaign)) return false;
    Monster* hero = MainSelectedCharacter();
    if (!hero) return false;
    hero->SetPosition(bench::BenchSession::Ground(31, 20));
    for (int frame = 0; frame < ContactFrameLimit && !Fighting(); ++frame) game.Frames(1);
    return Fighting();
}

// A private copy of the baked folder for one benchmark, removed afterwards.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name)
        : m_Path(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(m_Path);
        std::filesystem::path baked = bench::BakedStarterFolder();
        if (baked.empty()) return;
        std::error_code error;
        std::filesystem::copy(baked, m_Path, std::filesystem::copy_options::recursive, error);
        m_Made = !error;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    bool Made() const { return m_Made; }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
    bool m_Made = false;
};

// Crowds of unarmed villagers in the fields until the village holds that many times its
// characters.
void Crowd(const std::filesystem::path& folder, int times) {
    const int count = static_cast<int>(Characters()->Count());
    for (int crowd = 1; crowd < times; ++crowd) {
        GroupFile group{"Crowd" + std::to_string(crowd), 3, 0, {}, {}};
        for (int i = 0; i < count; ++i) {
            float x = -20 + 2.5f * float(i % 10) + 30 * float(crowd);
            float z = -40 - 2.5f * float(i / 10);
            group.Members.push_back({bench::BenchSession::Ground(x, z), {x, 0, z + 10}, false});
        }
        SpawnQuestGroupFromFile(WriteGroupFile(folder, group), int(GlobalSide::Civilian),
                                int(Relation::Neutral), 1);
    }
}

void SaveCrowdedVillage(benchmark::State& state, int times) {
    BenchFolder folder("w9-bench-save" + std::to_string(times));
    if (!folder.Made()) {
        state.SkipWithError("the tests have not baked the starter data");
        return;
    }
    bench::BenchSession game(folder.Path());
    if (!StartFight(game)) {
        state.SkipWithError("the village fight did not start");
        return;
    }
    Crowd(folder.Path(), times);
    game.App().CaptureScreen(true);
    state.counters["characters"] = static_cast<double>(Characters()->Count());
    for (auto _ : state) {
        if (!SaveGame(SaveName, SaveKind::Player)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(
        std::filesystem::file_size(folder.Path() / "Saves" / (SaveName + ".nsv"), ignored));
}
void SaveVillage(benchmark::State& state) { SaveCrowdedVillage(state, 1); }
void SaveVillage4x(benchmark::State& state) { SaveCrowdedVillage(state, 4); }
BENCHMARK(SaveVillage)->Name("Save/Village")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveVillage4x)->Name("Save/Village4x")->Unit(benchmark::kMillisecond);

// The load command of the quick-load key: the running game released and the save read into it.
void LoadVillage(benchmark::State& state) {
    BenchFolder folder("w9-bench-load");
    if (!folder.Made()) {
        state.SkipWithError("the tests have not baked the starter data");
        return;
    }
    bench::BenchSession game(folder.Path());
    if (!StartFight(game) || !SaveGame(SaveName, SaveKind::Player)) {
        state.SkipWithError("the village fight was not saved");
        return;
    }
    for (auto _ : state) {
        game.App().PostLoadGame(SaveName + ".nsv");
        game.App().ProcessCommands();
        if (!IsLevelLoaded() || !game.App().GameInProgress()) {
            state.SkipWithError("the save did not load");
            break;
        }
    }
}
BENCHMARK(LoadVillage)->Name("Load/Village")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
