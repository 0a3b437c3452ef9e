// A fight of two computer sides on the training range, on the silent device: the cost of whole
// tactical frames of 1/60 s while the sides are in contact, for 16, 32 and 64 characters in all
// (the range's hero, who keeps out of it in a corner, is one of them). Each side stands in rows
// 2.5 m apart, the sides 40 m apart facing each other across the lanes. The frames are timed
// from the first attack of the fight on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "ai/ai_group.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai.h"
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
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/clock.h"
#include "platform/system/dialogs.h"
#include "platform/system/events.h"
#include "platform/system/service.h"
#include "profile_switch.h"
#include "quest/attitude_list.h"
#include "quest/quest_groups.h"
#include "support/group_file.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int TimedFrames = 600;
constexpr int ContactFrameLimit = 60 * 60;

// The range as the tutorial, whose hero takes no hits.
bool StartRange(bench::BenchSession& game) {
    if (!game.StartGame(GameType::Tutorial)) return false;
    SetAiEventPosting(true);
    return MainSelectedCharacter() != nullptr;
}

Vector3 Ground(float x, float z) { return bench::BenchSession::Ground(x, z); }

// A side of the fight in rows of eight along the line z, facing the other side.
std::vector<Monster*> SpawnSide(const std::filesystem::path& folder, const std::string& name,
                                int count, float z, float facingZ, GlobalSide code) {
    GroupFile group{name, 3, 1, {}, {}};
    for (int i = 0; i < count; ++i) {
        float x = -9 + 2.5f * float(i % 8);
        float row = z + (facingZ > z ? -2.5f : 2.5f) * float(i / 8);
        group.Members.push_back({Ground(x, row), {x, 0, facingZ}, true});
    }
    int id =
        SpawnQuestGroupFromFile(WriteGroupFile(folder, group), int(code), int(Relation::Enemy), 1);
    std::vector<Monster*> members;
    if (const QuestGroup* made = QuestGroups().Find(id))
        for (std::int32_t member : made->Members)
            if (Monster* character = FindMonsterById(MonsterId{member}))
                members.push_back(character);
    return members;
}

bool Attacking() { return bench::BenchSession::AnyGroupFighting(); }

void Fight(benchmark::State& state) {
    std::filesystem::path baked = bench::BakedStarterFolder();
    if (baked.empty()) {
        state.SkipWithError("the tests have not baked the starter data");
        return;
    }
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "w9-bench-fight";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(baked, folder, std::filesystem::copy_options::recursive);
    {
        bench::BenchSession game(folder);
        if (!StartRange(game)) {
            state.SkipWithError("the range did not open");
            return;
        }
        MainSelectedCharacter()->SetPosition(Ground(-50, -50));
        int fighters = int(state.range(0)) - 1;
        std::vector<Monster*> south =
            SpawnSide(folder, "South", fighters / 2, -10, 30, GlobalSide::Side5);
        std::vector<Monster*> north =
            SpawnSide(folder, "North", fighters - fighters / 2, 30, -10, GlobalSide::Side6);
        for (Monster* a : south)
            for (Monster* b : north) {
                a->SetAttitudeToSide(GlobalSide::Side6, Relation::Enemy);
                b->SetAttitudeToSide(GlobalSide::Side5, Relation::Enemy);
            }
        RebuildTeams();
        for (int frame = 0; frame < ContactFrameLimit && !Attacking(); ++frame) game.Frames(1);
        if (!Attacking()) {
            state.SkipWithError("the sides never came into contact");
            return;
        }
        std::vector<double> frames;
        frames.reserve(TimedFrames);
        bench::ProfileSwitch profile;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            game.Frames(1);
            auto end = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        double sum = 0;
        for (double ms : frames) sum += ms;
        std::sort(frames.begin(), frames.end());
        state.counters["mean_ms"] = sum / double(frames.size());
        state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(Fight)
    ->Name("Fight")
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Iterations(TimedFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
