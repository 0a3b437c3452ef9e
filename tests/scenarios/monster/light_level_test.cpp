// The light on a point: the rule over the brightest texel and the sky, and the probe of the
// light maps under points of a small baked level.
#include "monster/perception/light_level.h"

#include <gtest/gtest.h>

#include "app/application.h"
#include "core/base/installed.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_fixture.h"
#include "monster/perception/perception.h"
#include "scene/lights/game_lights.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"
#include "support/baked_level.h"
#include "support/harness.h"
#include "support/starter_level.h"
#include "support/temp_folder.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

TEST(LightLevel, TexelsAddTheirChannels) {
    EXPECT_EQ(TexelBrightness(0xFFFFFFFFu, false), 765);
    EXPECT_EQ(TexelBrightness(0x00102030u, false), 0x10 + 0x20 + 0x30);
    // 16-bit texels: four bits a channel, each step worth 16.
    EXPECT_EQ(TexelBrightness(0xF123u, true), 16 * (1 + 2 + 3));
    EXPECT_EQ(TexelBrightness(0xFFFFu, true), 16 * 45);
}

TEST(LightLevel, TheBrightestTexelIsWeighedAgainstTheSky) {
    struct Case {
        std::optional<int> Brightest;
        float Sky, Expected;
    };
    const Case cases[] = {
        {std::nullopt, 1, 0.28f},  // no light map under the point: the sky's base
        {std::nullopt, 0, 0.1f},
        {765, 0, 1},            // above 0.8 of full brightness: full light
        {612, 0, 1},            // exactly 0.8: (0.8 - 0.1) / 0.7
        {306, 0, 0.3f / 0.7f},  // 0.4 of full
        {0, 0, 0.2f},           // darker than the base: the darkest
        {0, 0.5f, 0.3f},        // only the sky's share, 0.6 x 0.5
        {382, 1, 1},            // clamped
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LightLevelFrom(c.Brightest, c.Sky), c.Expected, 1e-5f)
            << c.Brightest.value_or(-1) << " " << c.Sky;
}

constexpr std::string_view Yard =
    R"(# a shut house in the open
level Yard extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 1
)";

TEST(LightLevel, TheProbeReadsTheSurfacesUnderAPointNearestFirst) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(Yard, "Yard", folder.Path(), *levels);
    const Level& level = *CurrentLevel();
    auto first = [&](const Vector3& point) {
        std::vector<LightMapSample> surfaces;
        level.TraceLightMaps(point, surfaces);
        EXPECT_FALSE(surfaces.empty()) << point.X;
        return surfaces.empty() ? LightMapSample{} : surfaces.front();
    };
    // The ground's map is laid flat over it: its texel coordinates follow x and z linearly.
    LightMapSample a = first({10.3f, 0, 12.1f});
    LightMapSample b = first({18.3f, 0, 12.1f});
    LightMapSample middle = first({14.3f, 0, 12.1f});
    EXPECT_EQ(a.LightMap, b.LightMap);
    EXPECT_GT(b.X, a.X);
    EXPECT_NEAR(a.Y, b.Y, 1e-3f);
    EXPECT_NEAR(middle.X, (a.X + b.X) / 2, 1e-3f);
    EXPECT_GE(a.X, 0);
    EXPECT_LE(b.X, 64);

    // In the house the floor comes first, the ground beneath it after.
    std::vector<LightMapSample> indoors;
    level.TraceLightMaps({0.3f, 0.15f, 0.2f}, indoors);
    ASSERT_GE(indoors.size(), 2u);
    EXPECT_NE(indoors.front().LightMap, indoors.back().LightMap);
    EXPECT_EQ(indoors.back().LightMap, a.LightMap);

    // Nothing lies under a point high above the level, and the light there is the sky's.
    level.TraceLightMaps({15, 30, 15}, indoors);
    EXPECT_TRUE(indoors.empty());
    EXPECT_NEAR(ComputeLightLevel({15, 30, 15}), LightLevelFrom(std::nullopt, 1), 1e-6f);
}

using CharacterLight = CharacterTest;

TEST_F(CharacterLight, AFlashBesideACharacterLightsItUpForThatFrame) {
    Installed<GameLights> lights;
    Monster& character = Make({0, 0, 0});
    // No level: the sky's base alone, 0.28 by day.
    EXPECT_NEAR(character.GetLightLevel(), 0.28f, 1e-5f);
    // A white flash of range 16, 4 m from the body's middle, adds 2 x 3 / 3 / 16.
    std::int32_t flash = AddFlashLight({0, 0.5f, 4}, {1, 1, 1, 1}, 16);
    character.UpdateSeeMeInfo(0);
    EXPECT_NEAR(character.GetLightLevel(), 0.28f + 0.125f, 1e-3f);
    ReleaseFlashLight(flash);
    character.UpdateSeeMeInfo(0);
    EXPECT_NEAR(character.GetLightLevel(), 0.28f, 1e-5f);
}

TEST(LampLight, AtNightTheGroundUnderABurningLampIsLighterThanOnceItIsBroken) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    GameHarness game(options);
    ASSERT_TRUE(game.Start());
    if (!EnterBakedLevel(game, "StartSector")) GTEST_SKIP() << "no starter village";
    EnsureLevelLights();
    FindGameTimer()->SetTimeOfDay(23, 0, 0);
    game.RunFrames(2);
    std::vector<LevelLamp> lamps = UnbrokenLevelLamps();
    ASSERT_FALSE(lamps.empty());
    const LevelLamp lamp = lamps.front();
    TraceResult ground;
    ASSERT_TRUE(CurrentLevel()->TraceSegment(lamp.Position, lamp.Position - Vector3{0, 20, 0},
                                             trace_mask::Ground, 0, ground));
    Vector3 below = ground.Point + Vector3{0, 0.1f, 0};
    float lit = ComputeLightLevel(below);
    BreakLevelLamp(lamp.Key);
    game.RunFrames(2);
    float dark = ComputeLightLevel(below);
    EXPECT_GT(lit, dark + 0.1f) << lit << " " << dark;
}

}  // namespace
}  // namespace w9
