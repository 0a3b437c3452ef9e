// The starter data's sounds and music load and play.
#include <gtest/gtest.h>

#include "audio/footsteps.h"
#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "audio/sound_effect.h"
#include "audio/sound_tables.h"
#include "core/files/game_folder.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

TEST(StarterSounds, TheMenuMusicAndTheButtonShotPlay) {
    Installed<GameFolder> folder(BakedStarterData());
    Installed<Config> config;
    TextReader reader(GamePath("INI\\MusicManager.ini"));
    ASSERT_TRUE(reader.HasSource());
    MusicCategories categories = ReadMusicTracks(reader);
    for (int kind = 0; kind < MusicCategoryCount; ++kind) EXPECT_TRUE(categories[kind]) << kind;

    std::unique_ptr<AudioDevice> device = CreateSilentAudioDevice();
    MusicPlayer player(*device);
    MusicSurroundings menus;
    MusicManager music(player, menus, std::move(categories));
    music.PostEvent(MusicEvent::ChangeGameState);
    music.Update(0.6f);
    ASSERT_EQ(music.State(), MusicState::MenuState);
    EXPECT_EQ(player.Current().State(), MusicStreamState::Playing);
    EXPECT_GT(player.Current().Request().Duration, 5.0);

    SoundCache cache(*device);
    for (const char* name : {"GUI\\5,7.wav", "GUI\\Pause1.wav", "GUI\\LongPause.wav"}) {
        EXPECT_TRUE(cache.GetBuffer(SoundPath(name), false)) << name;
    }
}

TEST(StarterSounds, EveryNameOfTheSoundTablesAndTheHitsPlays) {
    Installed<GameFolder> folder(BakedStarterData());
    // Read as the game reads it, through the scrambler.
    SoundTables tables = ReadGameSoundTables();
    std::vector<std::string> names;
    for (const WeightedNameList& list : tables.Events)
        for (const WeightedName& entry : list) names.push_back(entry.Name);
    for (const WeightedNameList& list : tables.FallBody)
        for (const WeightedName& entry : list) names.push_back(entry.Name);
    EXPECT_FALSE(tables.Events[int(SoundEvent::ManDeath)].empty());
    EXPECT_FALSE(tables.FallBody[int(SurfaceMaterial::Grass)].empty());
    for (const char* hit :
         {"bullets\\bullet_flash(head).wav", "bullets\\bullet_flash1(body).wav",
          "bullets\\bullet_flash2(body_throu).wav", "bullets\\bullet_flash4(leg).wav",
          "MiscFX\\Stroke\\BodyArmor.wav", "MiscFX\\Stroke\\HeadArmor.wav", "Weapons\\Rifle.wav",
          "Weapons\\Pistol.wav", "Weapons\\Silenced.wav"})
        names.emplace_back(hit);
    // Every step of every gait and pose on every surface, on either foot.
    for (int gait : {0, 1, 6})
        for (int pose = 0; pose < 3; ++pose)
            for (int material = 0; material < SurfaceMaterialCount; ++material)
                for (bool right : {false, true}) {
                    std::optional<FootstepSound> step =
                        ChooseFootstep(tables, gait, pose, material, 7, right);
                    ASSERT_TRUE(step) << gait << " " << pose << " " << material;
                    names.push_back(step->Name);
                }
    std::unique_ptr<AudioDevice> device = CreateSilentAudioDevice();
    SoundCache cache(*device);
    for (const std::string& name : names)
        EXPECT_TRUE(cache.GetBuffer(SoundPath(name), false)) << name;
}

}  // namespace
}  // namespace w9
