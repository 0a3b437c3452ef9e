// The first fight of the campaign on the silent device: the party walks out into the field before
// the north patrol and the two fight it out. Fight/Village60 plays a minute of it live;
// Replay/Village60 records that minute, then plays the record back in a fresh game, and times
// the playback from its first frame to its end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "baked_folder.h"
#include "bench_session.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/pose.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

constexpr int FightFrames = 60 * 60;
constexpr std::string_view RecordName = "village60";

fs::path FreshFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::copy(bench::BakedStarterFolder(), folder, fs::copy_options::recursive);
    return folder;
}

// A new campaign in the village, its party sent out into the field.
bool StartTheFight(bench::BenchSession& game) {
    if (!game.StartGame(GameType::Campaign)) return false;
    SetEnemyKillCountdown(0);
    int place = 0;
    for (int id : PlayerSideCharacters())
        if (Monster* character = FindMonsterById(MonsterId{id}))
            character->AppendMoveTo(bench::BenchSession::Ground(18, 82 + 2 * float(place++)),
                                    int(MoveMode::Walk), 0);
    return place > 0;
}

double TimedFrames(bench::BenchSession& game, int frames) {
    auto start = std::chrono::steady_clock::now();
    game.Frames(frames);
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void FightVillage60(benchmark::State& state) {
    if (bench::BakedStarterFolder().empty()) {
        state.SkipWithError("the tests have not baked the starter data");
        return;
    }
    fs::path folder = FreshFolder("w9-bench-fight-village");
    for (auto _ : state) {
        bench::BenchSession game(folder);
        if (!StartTheFight(game)) {
            state.SkipWithError("the village did not open");
            return;
        }
        state.SetIterationTime(TimedFrames(game, FightFrames) / 1000);
    }
    fs::remove_all(folder);
}

void ReplayVillage60(benchmark::State& state) {
    if (bench::BakedStarterFolder().empty()) {
        state.SkipWithError("the tests have not baked the starter data");
        return;
    }
    fs::path folder = FreshFolder("w9-bench-replay-village");
    for (auto _ : state) {
        {
            bench::BenchSession game(folder);
            if (!StartTheFight(game)) {
                state.SkipWithError("the village did not open");
                return;
            }
            Recorder().SetName(RecordName);
            Recorder().StartRecording();
            game.Frames(FightFrames);
            Recorder().Stop(true);
        }
        bench::BenchSession game(folder);
        if (!game.StartGame(GameType::Campaign)) {
            state.SkipWithError("the game did not start");
            return;
        }
        GameplayRecorder& recorder = Recorder();
        recorder.SetName(RecordName);
        recorder.SetAutoplay(true);
        if (!recorder.OpenRecording(true)) {
            state.SkipWithError("the record does not open");
            return;
        }
        for (int frame = 0; frame < 10 && recorder.State() != RecorderState::Playing; ++frame)
            game.Frames(1);
        recorder.SetAutoplay(false);
        if (recorder.State() != RecorderState::Playing) {
            state.SkipWithError("the record does not play");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 2 * FightFrames && recorder.State() != RecorderState::Idle;
             ++frame)
            game.Frames(1);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    fs::remove_all(folder);
}

BENCHMARK(FightVillage60)
    ->Name("Fight/Village60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayVillage60)
    ->Name("Replay/Village60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
