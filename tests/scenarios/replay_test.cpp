// A fight in the village is recorded and its record played in a fresh game: the replay follows
// the fight to its end, also with the camera far away, and a seek forward plays on to its time and
// stops at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/hud/replay_panel.h"
#include "gui/scroll_bar.h"
#include "items/item.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "support/harness.h"
#include "support/temp_folder.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

constexpr int FramesPerSecond = 60;
constexpr int RecordedSeconds = 40;
constexpr std::string_view RecordName = "fight";

struct CharacterState {
    Vector3 Position;
    float Health = 0;
    bool Dead = false;
    int Rounds = -1;
};
using Snapshot = std::map<int, CharacterState>;
// Every character's health in each frame of the record, by the frame's number.
using HealthByFrame = std::map<int, std::map<int, float>>;

Snapshot TakeSnapshot() {
    Snapshot snapshot;
    MonsterRegistry* characters = Characters();
    if (!characters) return snapshot;
    for (MonsterId id : characters->Ids()) {
        const Monster* character = characters->Find(id);
        if (!character) continue;
        const Item* weapon = character->ItemInHand();
        snapshot[id.Value] = {character->Position(), character->Body().Health, character->IsDead(),
                              weapon ? weapon->GetRounds() : -1};
    }
    return snapshot;
}

void TakeHealth(HealthByFrame& frames) {
    MonsterRegistry* characters = Characters();
    if (!characters) return;
    auto& health = frames[static_cast<int>(std::lround(Recorder().Position() * FramesPerSecond))];
    for (MonsterId id : characters->Ids())
        if (const Monster* character = characters->Find(id))
            health[id.Value] = character->Body().Health;
}

// The whole seconds of the record so far; sums of frame times that differ in their last digits
// count alike.
int RecordSecond() { return static_cast<int>(Recorder().Position() + 0.001f); }

// The recorded game: the party walks out into the field before the north patrol, and the
// militia and the party fight it out for forty seconds, the pauses lifted as a player lifts them.
struct RecordedFight {
    std::vector<Snapshot> Seconds;
    HealthByFrame Health;
    Snapshot End;
    fs::path Record;
};

void RecordFight(std::uint32_t seed, const fs::path& keep, RecordedFight& fight,
                 int seconds = RecordedSeconds) {
    HarnessOptions options = BakedGameOptions();
    options.Seed = seed;
    GameHarness game(options);
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    SetEnemyKillCountdown(0);
    GameplayRecorder& recorder = Recorder();
    recorder.SetName(RecordName);
    recorder.StartRecording();
    ASSERT_EQ(recorder.State(), RecorderState::Recording);
    std::vector<Monster*> party = PlayerParty();
    for (std::size_t i = 0; i < party.size(); ++i)
        party[i]->AppendMoveTo(GroundAt(18, 82 + 2 * float(i)), int(MoveMode::Walk), 0);
    // The fight is over when the game leaves the level (the hero has fallen).
    auto fighting = [] { return FindGameMode()->Is(ScreenId::MainHud); };
    while (static_cast<int>(fight.Seconds.size()) < seconds && fighting()) {
        int second = RecordSecond();
        PlayUnpaused(game, 1);
        TakeHealth(fight.Health);
        if (RecordSecond() > second && fighting()) fight.Seconds.push_back(TakeSnapshot());
    }
    ASSERT_FALSE(fight.Seconds.empty());
    fight.End = fight.Seconds.back();
    // A little more, so that the playback is still under way at the last second sampled.
    if (fighting()) PlayUnpaused(game, FramesPerSecond / 2);
    recorder.Stop(true);
    fs::path written = game.Folder() / "Saves" / "GamePlay" / "fight.rsv";
    ASSERT_TRUE(fs::exists(written));
    fight.Record = keep / "fight.rsv";
    fs::copy_file(written, fight.Record, fs::copy_options::overwrite_existing);
}

// A fresh game that opens the record and plays it as it was recorded, sampled on the same
// seconds of the record.
class Playback {
public:
    explicit Playback(const fs::path& record) {
        EXPECT_TRUE(game.Start());
        StandInForTheHud();
        game.RunFrames(2);
        fs::create_directories(game.Folder() / "Saves" / "GamePlay");
        fs::copy_file(record, game.Folder() / "Saves" / "GamePlay" / "fight.rsv");
    }

    void Open() {
        GameplayRecorder& recorder = Recorder();
        recorder.SetName(RecordName);
        recorder.SetAutoplay(true);
        ASSERT_TRUE(recorder.OpenRecording(true));
        for (int frame = 0; frame < 10 && recorder.State() != RecorderState::Playing; ++frame)
            game.RunFrames(1);
        recorder.SetAutoplay(false);
        ASSERT_EQ(recorder.State(), RecorderState::Playing);
        ASSERT_TRUE(FindGameMode()->Is(ScreenId::ReplayPanel));
        // The strip opens at the recorded speed, its thumb in the middle of the bar, and every
        // character may be shown.
        auto* panel = dynamic_cast<ReplayPanel*>(CurrentScreen());
        ASSERT_NE(panel, nullptr);
        const ScrollBar& bar = panel->SpeedBar();
        EXPECT_GT(bar.FreeLength, 0);
        EXPECT_FLOAT_EQ(bar.ThumbStart(), float(bar.X + bar.MarginX) + bar.FreeLength / 2);
        EXPECT_FALSE(panel->ShowAllButton().Disabled);
    }

    // Plays on to the end of the record; the camera is put back into the corner each frame when
    // one is given.
    void PlayToTheEnd(std::optional<Vector3> corner) {
        GameplayRecorder& recorder = Recorder();
        if (corner) recorder.SetCameraFollow(false);
        for (int frame = 0; frame < (RecordedSeconds + 5) * FramesPerSecond &&
                            recorder.State() == RecorderState::Playing;
             ++frame) {
            if (corner)
                if (Camera* camera = FindCamera()) {
                    camera->SetPosition(*corner, true);
                    camera->MarkDirty();
                    camera->BuildViewMatrix();
                }
            int second = RecordSecond();
            game.RunFrames(1);
            if (recorder.State() != RecorderState::Playing) continue;
            TakeHealth(Health);
            if (RecordSecond() > second) Seconds.push_back(TakeSnapshot());
        }
    }

    GameHarness game{BakedGameOptions()};
    std::vector<Snapshot> Seconds;
    HealthByFrame Health;
};

// Where the replay parts from the fight: every character's place each second within a
// millimetre, and at the end the same rounds in the weapon.
void ExpectTheSameFight(const RecordedFight& fight, const Playback& playback) {
    ASSERT_GE(playback.Seconds.size(), fight.Seconds.size());
    for (std::size_t second = 0; second < fight.Seconds.size(); ++second) {
        const Snapshot& recorded = fight.Seconds[second];
        const Snapshot& replayed = playback.Seconds[second];
        for (const auto& [id, state] : recorded) {
            auto found = replayed.find(id);
            ASSERT_NE(found, replayed.end()) << "character " << id << " at " << second + 1 << " s";
            ASSERT_LE(VectorDistance(found->second.Position, state.Position), 0.001f)
                << "character " << id << " parts at " << second + 1 << " s";
        }
    }
    const Snapshot& end = playback.Seconds[fight.Seconds.size() - 1];
    for (const auto& [id, state] : fight.End) {
        SCOPED_TRACE(testing::Message() << "character " << id);
        EXPECT_EQ(end.at(id).Rounds, state.Rounds);
    }
}

// The wounds and deaths of the fight: in every frame every character's health within a
// thousandth (each hit does the damage it did, also a round that goes on through a wall), and at
// the end the same dead and the same health: the replayed hits wound in the frames they wounded
// in, and the wounds bleed as they bled.
void ExpectTheSameWounds(const RecordedFight& fight, const Playback& playback) {
    int compared = 0;
    for (const auto& [frame, recorded] : fight.Health) {
        auto replayed = playback.Health.find(frame);
        if (replayed == playback.Health.end()) continue;
        ++compared;
        for (const auto& [id, health] : recorded) {
            auto found = replayed->second.find(id);
            ASSERT_NE(found, replayed->second.end()) << "character " << id;
            ASSERT_NEAR(found->second, health, 1e-3f)
                << "character " << id << " in frame " << frame;
        }
    }
    // The playback runs through every frame of the record, the last half second aside.
    EXPECT_GE(compared + FramesPerSecond, static_cast<int>(fight.Health.size()));
    const Snapshot& end = playback.Seconds[fight.Seconds.size() - 1];
    for (const auto& [id, state] : fight.End) {
        SCOPED_TRACE(testing::Message() << "character " << id);
        EXPECT_EQ(end.at(id).Dead, state.Dead);
        EXPECT_EQ(end.at(id).Health, state.Health);
    }
}

// A corner of the village far from the fight, where the camera sees none of it.
constexpr Vector3 FarCorner{-95, 40, -95};

class ReplayOfTheFight : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ReplayOfTheFight, EveryoneStandsWhereTheyStoodToTheEnd) {
    fs::path keep = TestFolder("replay_fight_" + std::to_string(GetParam()));
    RecordedFight fight;
    ASSERT_NO_FATAL_FAILURE(RecordFight(GetParam(), keep, fight));
    int dead = 0;
    for (const auto& [id, state] : fight.End) dead += state.Dead;
    EXPECT_GT(dead, 0) << "the fight was fought";
    for (std::optional<Vector3> corner : {std::optional<Vector3>{}, std::optional(FarCorner)}) {
        SCOPED_TRACE(corner ? "the camera in the far corner" : "the recorded camera");
        Playback playback(fight.Record);
        ASSERT_NO_FATAL_FAILURE(playback.Open());
        playback.PlayToTheEnd(corner);
        ExpectTheSameFight(fight, playback);
    }
}

// The wounds on more seeds: among them fights whose wounded rest on the road while they fight,
// which the strategic world's step heals in the recorded game, and hits that wound twice.
class ReplayOfTheWounds : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ReplayOfTheWounds, TheWoundedBleedAsTheyBled) {
    fs::path keep = TestFolder("replay_wounds_" + std::to_string(GetParam()));
    RecordedFight fight;
    ASSERT_NO_FATAL_FAILURE(RecordFight(GetParam(), keep, fight));
    Playback playback(fight.Record);
    ASSERT_NO_FATAL_FAILURE(playback.Open());
    playback.PlayToTheEnd(std::nullopt);
    ASSERT_GE(playback.Seconds.size(), fight.Seconds.size());
    ExpectTheSameWounds(fight, playback);
}

INSTANTIATE_TEST_SUITE_P(FourSeeds, ReplayOfTheFight, testing::Values(2u, 3u, 4u, 7u));
INSTANTIATE_TEST_SUITE_P(NineSeeds, ReplayOfTheWounds,
                         testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 11u));

// Seeks on a record of twelve and a half seconds: one behind the playback does nothing, one ahead
// plays on to it in frames of at most five seconds and leaves the playback paused as it was, and
// one at or past the end stops there, with the events run out.
TEST(SeekingInAReplay, PlaysForwardToTheTimeAndStopsAtTheEnd) {
    fs::path keep = TestFolder("replay_seek");
    RecordedFight fight;
    ASSERT_NO_FATAL_FAILURE(RecordFight(2, keep, fight, 12));
    struct Case {
        float From, To;
        bool Ends;
        int MostFrames;
    };
    for (Case c : {Case{0, 0, false, 0}, Case{6, 3, false, 0}, Case{0, 7, false, 2},
                   Case{2, 11.5f, false, 2}, Case{0, 12.5f, true, 3}, Case{3, 70, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.From << " to " << c.To);
        Playback playback(fight.Record);
        ASSERT_NO_FATAL_FAILURE(playback.Open());
        GameplayRecorder& recorder = Recorder();
        while (recorder.Position() < c.From) playback.game.RunFrames(1);
        recorder.Pause();
        float from = recorder.Position();
        int frames = FindGameTimer()->FrameCounter();
        recorder.SeekTo(c.To);
        frames = FindGameTimer()->FrameCounter() - frames;
        EXPECT_LE(frames, c.MostFrames);
        if (c.Ends) {
            EXPECT_EQ(recorder.State(), RecorderState::Idle);
        } else {
            EXPECT_EQ(recorder.State(), RecorderState::Paused);
            EXPECT_GE(recorder.Position(), std::max(from, c.To) - 1e-4f);
            EXPECT_LT(recorder.Position(), std::max(from, c.To) + 0.02f);
        }
        EXPECT_FALSE(recorder.Seeking());
        EXPECT_EQ(recorder.PlaybackSpeed(), 1.0f);
    }
}

}  // namespace
}  // namespace w9
