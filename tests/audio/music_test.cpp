// The music: track tables, the player's fades and streams, and the manager's states and events,
// on the silent device's manual clock; a real MP3 played to its end on the loopback device.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/music_manager.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "platform/media_encoder.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr const char* Tracks = R"(
Menu "menu.mp3"
Credits "menu.mp3"
OnMarch "march.mp3"
EnemyPatrolOnMap "march.mp3"
GameOver "menu.mp3"
Sector City "city.mp3" Nature "city.mp3"
Ambient Night "night.mp3" Day "city.mp3"
War Battle "battle.mp3" Anxiety "anxiety.mp3" KillEnemy "battle.mp3"
END
)";

MusicCategories ReadTracks(std::string_view text) {
    TextReader reader = TextReader::OverMemory(text);
    return ReadMusicTracks(reader);
}

TEST(MusicTracks, ListsSetsAndWeights) {
    MusicCategories categories = ReadTracks(Tracks);
    ASSERT_TRUE(categories[6]);
    int entry = -1;
    int track = -1;
    EXPECT_EQ(*categories[6]->GetTrack(entry, track, MusicState::PeaceSector, 9), "city.mp3");
    track = -1;
    EXPECT_EQ(*categories[6]->GetTrack(entry, track, MusicState::PeaceSector, 20), "city.mp3");
    track = -1;
    EXPECT_EQ(*categories[6]->GetTrack(entry, track, MusicState::PeaceSector, 21), "night.mp3");
    entry = track = -1;
    EXPECT_EQ(categories[7]->GetTrack(entry, track, MusicState::MenuState, 12), nullptr);
    entry = track = -1;
    EXPECT_EQ(*categories[7]->GetTrack(entry, track, MusicState::War, 12), "battle.mp3");

    MusicCategories weighted = ReadTracks(R"(Menu rnd 1 rnd 2 "a" 1 "b" 3 END)");
    int second = 0;
    for (int i = 0; i < 4000; ++i) second += weighted[1]->Entries[0].Lists[0].PickIndex();
    EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
    // A remembered index needs no draw; a zero sum of weights plays nothing.
    int remembered = 0;
    EXPECT_EQ(*weighted[1]->Entries[0].Lists[0].GetName(remembered), "a");
    MusicCategories zero = ReadTracks(R"(Menu rnd 1 rnd 2 "a" 0 "b" 0 END)");
    int none = -1;
    EXPECT_EQ(zero[1]->Entries[0].Lists[0].GetName(none), nullptr);
}

TEST(MusicTracks, BadDataEndsTheReading) {
    // No "END", a kind out of range, a list word out of its set, too many entries.
    for (const char* text : {R"(Menu "a.mp3")", R"(Menu "a.mp3" 12 "b")",
                             R"(Menu "a.mp3" War Day "x" Night)", R"(Menu "a.mp3" Menu rnd 9)"}) {
        SCOPED_TRACE(text);
        MusicCategories categories = ReadTracks(text);
        ASSERT_TRUE(categories[1]);
        EXPECT_FALSE(categories[7]);
    }
}

struct TestSurroundings : MusicSurroundings {
    RunState Running = RunState::Frozen;
    std::optional<int> Sector;
    RunState Run() const override { return Running; }
    std::optional<int> LevelSector() const override { return Sector; }
};

class MusicTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Folder = new test::TempFolder;
        for (auto [name, seconds] : {std::pair{"menu", 3.0},
                                     {"march", 3.0},
                                     {"city", 2.0},
                                     {"night", 2.0},
                                     {"anxiety", 1.5},
                                     {"battle", 1.5}}) {
            std::filesystem::path path = s_Folder->Path() / "MP3" / (std::string(name) + ".mp3");
            std::filesystem::create_directories(path.parent_path());
            ASSERT_EQ(testing::WriteMedia(
                          path, testing::ToneRecipe("mp3", "libmp3lame", 22050, 1, seconds)),
                      "");
        }
    }
    static void TearDownTestSuite() { delete s_Folder; }

    MusicTest() : m_Folder(s_Folder->Path()) {
        m_Config->MusicVolume = -1000;
        m_Manager = std::make_unique<MusicManager>(m_Player, m_World, ReadTracks(Tracks));
    }

    void Step(float seconds, float frame = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) {
            m_Manager->Update(frame);
            m_Device->Update(frame);
        }
    }

    const MusicStream& Playing() {
        for (int i = 0; i < 2; ++i) {
            if (m_Player.Stream(i).State() == MusicStreamState::Playing) return m_Player.Stream(i);
        }
        return m_Player.Current();
    }

    static inline test::TempFolder* s_Folder = nullptr;
    Installed<GameFolder> m_Folder;
    Installed<Config> m_Config;
    std::unique_ptr<AudioDevice> m_Device = CreateSilentAudioDevice();
    MusicPlayer m_Player{*m_Device};
    TestSurroundings m_World;
    std::unique_ptr<MusicManager> m_Manager;
};

TEST_F(MusicTest, MenuMusicFadesInOnALogCurveAndLoops) {
    m_Manager->PostEvent(MusicEvent::ChangeGameState);
    Step(0.45f);
    EXPECT_EQ(m_Manager->State(), MusicState::Undefined);
    Step(0.1f);
    ASSERT_EQ(m_Manager->State(), MusicState::MenuState);
    const MusicStream& stream = Playing();
    EXPECT_EQ(stream.Request().Path, "MP3\\menu.mp3");
    float previous = stream.CurrentVolume();
    EXPECT_LT(previous, -1000.0f);
    Step(0.05f);
    // The curve rises fast at first: a tenth of the time covers most of the way in decibels.
    EXPECT_GT(stream.CurrentVolume(), -4500.0f);
    Step(0.5f);
    // The curve's constant lies just below ln 1000, so it ends a hair above the target.
    EXPECT_NEAR(stream.CurrentVolume(), -1000.0f, 0.1f);
    EXPECT_FALSE(stream.IsFading());
    Step(3.0f);
    EXPECT_EQ(stream.State(), MusicStreamState::Playing);
    EXPECT_LT(stream.Request().Position, 1.5);
}

TEST_F(MusicTest, QueueDropsRepeatsAndStaleModeChanges) {
    EXPECT_NE(m_Manager->PostEvent(MusicEvent::UnderFire), nullptr);
    EXPECT_EQ(m_Manager->PostEvent(MusicEvent::UnderFire), nullptr);
    m_Manager->PostEvent(MusicEvent::DeferredSetState);
    m_Manager->PostEvent(MusicEvent::DeferredSetState);
    EXPECT_EQ(m_Manager->QueuedEvents(), 3u);  // Undefined, UnderFire, one DeferredSetState

    MusicManager fresh(m_Player, m_World, ReadTracks(Tracks));
    fresh.PostEvent(MusicEvent::ChangeGameState);
    m_World.Running = RunState::Strategic;  // changed again during the delay
    fresh.Update(0.6f);
    EXPECT_EQ(fresh.State(), MusicState::Undefined);
    EXPECT_EQ(fresh.QueuedEvents(), 0u);
}

TEST_F(MusicTest, SectorMusicGoesToWarAndBackToTheSavedPeaceTrack) {
    m_World.Running = RunState::Tactical;
    m_World.Sector = 4;
    m_Manager->PostEvent(MusicEvent::EnterSector);
    Step(0.1f);
    ASSERT_EQ(m_Manager->State(), MusicState::PeaceSector);
    Step(0.6f);

    // An enemy in sight (after the event's half second) pauses the peace track at once.
    m_Manager->PostEvent(MusicEvent::EnemyEncountered);
    Step(0.55f);
    ASSERT_EQ(m_Manager->State(), MusicState::AnxietySector);
    const MusicStream& paused = m_Player.Other();
    EXPECT_EQ(paused.State(), MusicStreamState::Paused);
    double peacePosition = paused.Request().Position;
    EXPECT_GT(peacePosition, 0.9);
    EXPECT_EQ(Playing().Request().Path, "MP3\\anxiety.mp3");
    EXPECT_EQ(m_Manager->SavedStates(), 1u);

    // Shots set the flag; the switch to war waits for the anxiety track to end.
    m_Manager->PostEvent(MusicEvent::UnderFire);
    Step(0.1f);
    EXPECT_EQ(m_Manager->State(), MusicState::AnxietySector);
    for (int i = 0; i < 20 && m_Manager->State() != MusicState::War; ++i) {
        m_Manager->PostEvent(MusicEvent::UnderFire);
        m_Manager->PostEvent(MusicEvent::EnemyEncountered);
        Step(0.1f);
    }
    ASSERT_EQ(m_Manager->State(), MusicState::War);

    // Without shots the war track gives way to anxiety at its end, and without enemies the
    // anxiety track to the peace track, which resumes where it was paused.
    const MusicStream* peace = nullptr;
    for (int i = 0; i < 200 && !peace; ++i) {
        Step(0.05f);
        const MusicStream& playing = Playing();
        if (playing.State() == MusicStreamState::Playing &&
            playing.Request().Path != "MP3\\battle.mp3" &&
            playing.Request().Path != "MP3\\anxiety.mp3") {
            peace = &playing;
        }
    }
    ASSERT_TRUE(peace);
    EXPECT_EQ(m_Manager->State(), MusicState::PeaceSector);
    EXPECT_EQ(m_Manager->SavedStates(), 0u);
    EXPECT_NEAR(peace->Request().Position, peacePosition, 0.2);
}

TEST_F(MusicTest, GameOverSilencesUntilThePeriodicCheck) {
    m_Manager->PostEvent(MusicEvent::ChangeGameState);
    Step(1.0f);
    ASSERT_EQ(m_Manager->State(), MusicState::MenuState);
    m_Manager->PostEvent(MusicEvent::GameOver);
    Step(0.1f);
    EXPECT_EQ(m_Manager->State(), MusicState::Undefined);
    EXPECT_NE(Playing().State(), MusicStreamState::Playing);
    Step(10.0f);
    EXPECT_EQ(m_Manager->State(), MusicState::MenuState);
}

TEST_F(MusicTest, FadesOverNoTimeTakeTheTarget) {
    MusicRequest request = MusicRequest::Init();
    request.Path = "MP3\\menu.mp3";
    request.FadeIn = true;
    request.FadeInTime = 0.0f;
    MusicStream& stream = m_Player.Current();
    ASSERT_EQ(stream.Open(request, true), 0);
    stream.Update(0.05f, {});
    EXPECT_FLOAT_EQ(stream.CurrentVolume(), -1000.0f);
    stream.FadeTo(-1000.0f, 1.0f);  // equal ends
    stream.Update(0.05f, {});
    EXPECT_FLOAT_EQ(stream.CurrentVolume(), -1000.0f);

    request.Path = "MP3\\..\\..\\menu.mp3";
    EXPECT_EQ(stream.Open(request, true), 1);
    request.Path = "MP3\\absent.mp3";
    EXPECT_EQ(stream.Open(request, true), 1);
}

TEST_F(MusicTest, ANewTrackWaitsForTheFadingOneAndAHeldTrackPausesAtItsEnd) {
    MusicRequest first = MusicRequest::Init();
    first.Path = "MP3\\battle.mp3";
    m_Player.Play(first);
    Step(0.2f);
    ASSERT_EQ(m_Player.FadeOutCurrent(0.5f, true, false), 0);
    MusicRequest second = first;
    second.Path = "MP3\\city.mp3";
    m_Player.Play(second);
    EXPECT_EQ(m_Player.Current().State(), MusicStreamState::WaitForPlay);
    Step(0.6f);
    EXPECT_EQ(m_Player.Other().State(), MusicStreamState::Paused);
    EXPECT_EQ(m_Player.Current().State(), MusicStreamState::Playing);

    ASSERT_EQ(m_Player.FadeOutCurrent(0.5f, false, true), 0);  // held: plays to its end
    Step(1.0f);
    EXPECT_EQ(m_Player.Other().State(), MusicStreamState::Pausing);
    Step(1.5f);
    EXPECT_EQ(m_Player.Other().State(), MusicStreamState::Paused);
}

TEST(MusicLoopback, AnMp3PlaysToItsEndOnce) {
    std::string message;
    std::unique_ptr<LoopbackAudioDevice> device = OpenLoopbackAudioDevice(22050, message);
    ASSERT_TRUE(device) << message;
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "Sounds" / "speech.mp3";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(testing::WriteMedia(path, testing::ToneRecipe("mp3", "libmp3lame", 22050, 1, 0.5)),
              "");
    folder.InstallGameFolder();
    Installed<Config> config;
    MusicPlayer player(*device);
    player.PlayOneShot("Sounds\\speech.mp3");
    ASSERT_EQ(player.OneShot().State(), MusicStreamState::Playing);

    std::vector<std::int16_t> chunk(2 * 1024);
    double loud = 0.0;
    double quietAfter = 0.0;
    for (int i = 0; i < 40; ++i) {  // almost two seconds
        device->Update(1024.0 / 22050.0);
        device->Render(chunk);
        player.Update(1024.0f / 22050.0f);
        double sum = 0.0;
        for (std::int16_t s : chunk) sum += double(s) * s;
        double rms = std::sqrt(sum / chunk.size());
        if (i < 8) loud = std::max(loud, rms);
        if (i > 30) quietAfter = std::max(quietAfter, rms);
    }
    EXPECT_GT(loud, 1000.0);
    EXPECT_LT(quietAfter, 50.0);
    EXPECT_EQ(player.OneShot().State(), MusicStreamState::Paused);
}

}  // namespace
}  // namespace w9
