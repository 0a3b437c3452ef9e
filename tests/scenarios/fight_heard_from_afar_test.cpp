// The sounds of a fight are heard from this player's camera, but what the fighters hear and do
// does not hang on where it listens: the same fight heard from the far corner of the village,
// where the steps, hits and cries do not carry, draws the same numbers and ends the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "core/math/random.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

struct FightRecord {
    // The state of the game's generator after each second.
    std::vector<std::uint32_t> Draws;
    // Each character at the end: name, health, alive, position to the centimetre.
    std::vector<std::string> Characters;
    int PlacedSoundsHeard = 0;
    int ShotsHeard = 0;
};

constexpr int FightSeconds = 40;

// The party walks into the field in front of the north patrol, which fires on it; with a point,
// the sounds are heard from there. (A frame's sounds play before the listener follows the camera
// at its end, so a listener set between frames is the one they are heard from.)
void PlayTheFight(std::optional<Vector3> listenerAt, FightRecord& record) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    SoundManager* sounds = CurrentSoundManager();
    ASSERT_NE(sounds, nullptr);
    sounds->OnStarted = [&record](const StartedSound& started) {
        if (!started.Placed) return;
        ++record.PlacedSoundsHeard;
        if (started.Path.starts_with("Sounds\\Weapons\\")) ++record.ShotsHeard;
    };
    SetEnemyKillCountdown(0);
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    for (std::size_t i = 0; i < party.size(); ++i)
        party[i]->AppendMoveTo(GroundAt(18, 82 + 2 * float(i)), int(MoveMode::Walk), 0);

    for (int second = 0; second < FightSeconds; ++second) {
        for (int frame = 0; frame < 60; ++frame) {
            PlayUnpaused(game, 1);
            if (!listenerAt) continue;
            AudioListener listener;
            listener.Position = *listenerAt;
            SetSoundListener(listener);
        }
        record.Draws.push_back(GameRandom().State());
    }
    for (const Monster* character : CharactersInSideOrder()) {
        Vector3 at = character->Position();
        record.Characters.push_back(
            character->Name() + " " + std::to_string(int(character->Body().Health)) +
            (character->IsDead() ? " dead " : " alive ") + std::to_string(int(at.X * 100)) + " " +
            std::to_string(int(at.Z * 100)));
    }
    sounds->OnStarted = {};
}

TEST(FightHeardFromAfar, IsTheSameFight) {
    FightRecord near, far;
    ASSERT_NO_FATAL_FAILURE(PlayTheFight(std::nullopt, near));
    ASSERT_NO_FATAL_FAILURE(PlayTheFight(Vector3{-95, 40, -95}, far));

    // There was a fight, and the far camera heard less of it.
    EXPECT_GT(near.ShotsHeard, 0);
    EXPECT_LT(far.PlacedSoundsHeard, near.PlacedSoundsHeard);

    ASSERT_EQ(near.Draws.size(), far.Draws.size());
    for (std::size_t second = 0; second < near.Draws.size(); ++second)
        ASSERT_EQ(near.Draws[second], far.Draws[second])
            << "the numbers part after " << second + 1 << " s";
    EXPECT_EQ(near.Characters, far.Characters);
}

}  // namespace
}  // namespace w9
