// The blast wave in the starter village: a lamp that the growing shell reaches in the open
// breaks, one beyond the wave's radius keeps burning.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/application.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "scene/effects/blast_wave.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/ground_explosives.h"
#include "scene/lights/game_lights.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"
#include "support/harness.h"

namespace w9 {
namespace {

TEST(BlastLamps, TheWaveBreaksALampItReachesAndNoneBeyondItsRadius) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    options.ExpectedErrors = {"Resource is missing", "Actors\\flash"};
    GameHarness game(options);
    ASSERT_TRUE(game.Start());
    if (!std::filesystem::exists(game.Folder() / "Media.pack" / "StartSector.w9p"))
        GTEST_SKIP() << "no starter village";
    ActivateLevel("Media.pack\\StartSector", 0);
    ASSERT_NE(CurrentLevel(), nullptr);
    EnsureLevelLights();
    std::vector<LevelLamp> lamps = UnbrokenLevelLamps();
    ASSERT_GE(lamps.size(), 2u);
    const LevelLamp target = lamps.front();
    // The blast 1.5 m beside the lamp at its own height; a wave of 3 m.
    Vector3 centre = target.Position + Vector3{0, 0, 1.5f};
    auto far = [&](const LevelLamp& lamp) {
        return lamp.Key != target.Key && VectorDistance(lamp.Position, centre) > 3.5f;
    };
    auto others = std::count_if(lamps.begin(), lamps.end(), far);
    ASSERT_NE(CurrentEffectWorld(), nullptr);
    auto* site = dynamic_cast<BlastSite*>(&LevelExplosionSite());
    ASSERT_NE(site, nullptr);
    EffectHandle wave = StartExplosionWave(*CurrentEffectWorld(), *site, centre, 3, 10, 1, -1);
    // The wave's own steps, 0.05 s each, until it has passed its radius.
    auto* steps = CurrentEffectWorld()->ResolveAs<ExplosionWave>(wave);
    ASSERT_NE(steps, nullptr);
    for (int frame = 0; frame < 6; ++frame) steps->Update(0.05f);

    std::vector<LevelLamp> after = UnbrokenLevelLamps();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [&](const LevelLamp& lamp) { return lamp.Key == target.Key; }));
    EXPECT_EQ(std::count_if(after.begin(), after.end(), far), others);
}

}  // namespace
}  // namespace w9
