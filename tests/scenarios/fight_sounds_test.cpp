// What a player hears of the first fight of the campaign, played by keys and clicks alone. The
// village holds enemies, so the tension track plays on arrival; the battle track takes over in the
// fight, and a few seconds after the last shot the peace music of the sector follows, until the
// south patrol comes into sight. Every shot is heard at the shooter with the report of the weapon
// in his hands, every round that strikes a man at that man, and every enemy's death cry at the
// dead man; no sound is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application.h"
#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "audio/sound_manager.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "support/village_by_input.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

// A placed sound as it began to play, with the character nearest to it then.
struct HeardSound {
    std::string Path;
    double Second = 0;  // of real time, counted in frames
    const Monster* Nearest = nullptr;
    float Distance = 1e9f;
    // Those within 1.5 m whose weapon in hand has that sound as its report.
    std::vector<const Monster*> ArmedWithIt;
};

// A man who falls as he fires lies a little farther from his muzzle than one who stands.
constexpr float AtTheMuzzle = 2.0f;

struct PlayedTrack {
    MusicState State;
    std::string Path;
    double Second = 0;
    // A living enemy was in the squad's sight or within 15 m of one of it.
    bool EnemyAbout = false;
};

bool EnemyAbout() {
    int local = LocalSideIndex();
    for (const Monster* enemy : LivingEnemiesOfPlayer()) {
        if (enemy->VisibleToSide(local)) return true;
        for (const Monster* member : PlayerParty())
            if (!member->IsDead() && Length(member->Position() - enemy->Position()) < 15.0f)
                return true;
    }
    return false;
}

class FightSoundsTest : public VillageByInput {
protected:
    // A seed on which the squad wins, the patrol holds out long enough for the battle music and
    // the south sentry, walking his round, does not keep the alarm up after it falls (8; on 0 and
    // on 2 to 7 the hero falls in cover).
    FightSoundsTest() : VillageByInput(8) {}

    double Now() { return double(game.App().FrameSteps()) / FramesPerSecond; }

    // Listens from the start, so that the music of the arrival is heard too.
    void AfterStart() override {
        SoundManager* sounds = CurrentSoundManager();
        MusicManager* music = CurrentMusicManager();
        ASSERT_NE(sounds, nullptr);
        ASSERT_NE(music, nullptr);
        sounds->OnStarted = [this](const StartedSound& started) {
            if (!started.Placed || PlayerParty().empty()) return;
            HeardSound heard;
            heard.Path = started.Path;
            heard.Second = Now();
            for (const Monster* character : CharactersInSideOrder()) {
                float distance = Length(character->Position() - started.Point);
                if (distance >= heard.Distance) continue;
                heard.Distance = distance;
                heard.Nearest = character;
            }
            for (const Monster* character : CharactersInSideOrder()) {
                const ItemType* weapon = character->GetHeldWeaponType();
                if (weapon && "Sounds\\" + weapon->Report == started.Path &&
                    Length(character->Position() - started.Point) < AtTheMuzzle)
                    heard.ArmedWithIt.push_back(character);
            }
            m_Sounds.push_back(heard);
        };
        music->OnPlayed = [this](MusicState state, const MusicRequest& request) {
            m_Tracks.push_back({state, request.Path, Now(), EnemyAbout()});
        };
    }

    void TearDown() override {
        if (SoundManager* sounds = CurrentSoundManager()) sounds->OnStarted = {};
        if (MusicManager* music = CurrentMusicManager()) music->OnPlayed = {};
    }

    std::vector<HeardSound> Heard(std::string_view prefix) const {
        std::vector<HeardSound> found;
        for (const HeardSound& sound : m_Sounds)
            if (sound.Path.starts_with(prefix)) found.push_back(sound);
        return found;
    }

    std::vector<HeardSound> m_Sounds;
    std::vector<PlayedTrack> m_Tracks;
};

TEST_F(FightSoundsTest, SoundAndMusicFollowTheFight) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(false));
    const MusicManager& music = *CurrentMusicManager();
    // The menus' track, then the anxiety list of the war entry: the village is not free of
    // enemies when the tactical game begins.
    ASSERT_GE(m_Tracks.size(), 2u);
    EXPECT_EQ(m_Tracks[0].State, MusicState::MenuState);
    EXPECT_EQ(m_Tracks[0].Path, "MP3\\Menu.wav");
    EXPECT_EQ(m_Tracks[1].State, MusicState::AnxietySector);
    EXPECT_EQ(m_Tracks[1].Path, "MP3\\Tension.wav");
    EXPECT_EQ(music.State(), MusicState::AnxietySector);

    std::vector<Monster*> north;
    ASSERT_NO_FATAL_FAILURE(FightFromCover(north));
    ASSERT_TRUE(Living(north).empty());
    const double fightOver = Now();
    // The fight's music: the battle list, while the patrol still stood.
    auto battle = std::find_if(m_Tracks.begin(), m_Tracks.end(), [](const PlayedTrack& track) {
        return track.State == MusicState::War;
    });
    ASSERT_NE(battle, m_Tracks.end()) << "the music never went to war";
    EXPECT_EQ(battle->Path, "MP3\\Battle.wav");
    // Kept by value: the tracks played from here on grow the list and move it.
    const double warBegan = battle->Second;

    // The last shot kills the last man of the patrol in sight: the under-fire and enemy flags fall
    // 1.5 s later, and 10 s after that the war gives way to the peace of the sector (its city
    // track or the day's ambient one, here both the same file).
    for (int second = 0; second < 40; ++second) PlayUnpaused(game, FramesPerSecond);
    std::vector<HeardSound> shots = Heard("Sounds\\Weapons\\");
    ASSERT_FALSE(shots.empty());
    const double lastShot = shots.back().Second;
    EXPECT_LT(lastShot, fightOver + 20.0) << "the shooting went on after the fight";
    auto peace = std::find_if(m_Tracks.begin(), m_Tracks.end(), [&](const PlayedTrack& track) {
        return track.State == MusicState::PeaceSector && track.Second > warBegan;
    });
    ASSERT_NE(peace, m_Tracks.end()) << "the music never came back to peace";
    EXPECT_EQ(peace->Path, "MP3\\Peace.wav");
    EXPECT_GT(peace->Second, lastShot);
    EXPECT_LT(peace->Second, lastShot + 13.0);
    // Then peace, unless the south patrol comes into sight: an enemy in sight brings the tension
    // back at once, and a tension track that ends while enemies are about gives way to war.
    if (peace + 1 != m_Tracks.end()) {
        EXPECT_EQ(peace[1].State, MusicState::AnxietySector) << peace[1].Path;
        EXPECT_TRUE(peace[1].EnemyAbout) << peace[1].Path << " at " << peace[1].Second;
    }
    for (auto later = peace + 1; later != m_Tracks.end(); ++later)
        EXPECT_TRUE(later->State == MusicState::AnxietySector || later->State == MusicState::War)
            << later->Path << " at " << later->Second;
    EXPECT_EQ(music.State(), m_Tracks.back().State);

    // Each shot at the muzzle of the one who fired it, with the report of his weapon.
    bool byParty = false;
    for (const HeardSound& shot : shots) {
        ASSERT_FALSE(shot.ArmedWithIt.empty()) << shot.Path << " at " << shot.Second << " s";
        for (const Monster* shooter : shot.ArmedWithIt) byParty = byParty || shooter->IsLocalSide();
    }
    EXPECT_TRUE(byParty);
    // Rounds that strike a man sound at him; an enemy who dies cries out where he falls, once.
    for (const HeardSound& hit : Heard("Sounds\\bullets\\bullet_flash"))
        EXPECT_LT(hit.Distance, 0.5f) << hit.Path;
    std::vector<HeardSound> cries = Heard("Sounds\\Voices\\ManDeath.wav");
    EXPECT_FALSE(cries.empty());
    std::vector<const Monster*> criers;
    for (const HeardSound& cry : cries) {
        EXPECT_LT(cry.Distance, 0.5f);
        EXPECT_TRUE(std::find(north.begin(), north.end(), cry.Nearest) != north.end());
        EXPECT_TRUE(std::find(criers.begin(), criers.end(), cry.Nearest) == criers.end());
        criers.push_back(cry.Nearest);
    }
}

}  // namespace
}  // namespace w9
