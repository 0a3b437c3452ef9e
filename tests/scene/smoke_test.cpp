// Smoke clouds: they block sight where thick, and a saved cloud is rebuilt by simulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "scene/effect_test_world.h"
#include "scene/effects/smoke_clouds.h"

namespace w9 {
namespace {

using test::EffectTestWorld;

TEST(SmokeCloud, ThickSmokeBlocksSightAndThinAirDoesNot) {
    EffectTestWorld scene;
    StartSmokeCloud(*scene.world, {-10, 0.1f, 0}, {}, -1, 10);
    Vector3 eyeA{-20, 1.5f, 0}, eyeB{0, 1.5f, 0};
    EXPECT_TRUE(IsSightClearOfSmoke(eyeA, eyeB));
    scene.Frames(200, 0.05f);  // 10 s of game time, 45 s of smoke
    ASSERT_EQ(LiveSmokeClouds().size(), 1u);
    EXPECT_GT(LiveSmokeClouds().front()->Blockers().size(), 0u);
    EXPECT_FALSE(IsSightClearOfSmoke(eyeA, eyeB));
    EXPECT_TRUE(IsSightClearOfSmoke({-20, 1.5f, 30}, {0, 1.5f, 30}));
}

// The farthest a cluster low and in front of the wall at x = 3 has come along x.
float FarthestLowCluster(const SmokeCloud& cloud) {
    float farthest = -1e9f;
    for (int slot = 0; slot < cloud.ClusterCount(); ++slot) {
        const SmokeCluster& c = cloud.Cluster(slot);
        if (!c.Live || c.Position.Y > 2.5f || std::fabs(c.Position.Z) > 4) continue;
        farthest = std::max(farthest, c.Position.X);
    }
    return farthest;
}

TEST(SmokeCloud, AWallHoldsTheDriftingSmokeBack) {
    float farthest[2];
    for (bool walls : {true, false}) {
        EffectTestWorld scene;
        scene.surroundings.WithLevel = walls;
        EffectHandle handle = StartSmokeCloud(*scene.world, {1, 0.1f, 0}, {}, -1, 10);
        scene.Frames(120, 0.05f);  // 27 s of smoke drifting along +x
        const SmokeCloud& cloud = scene.world->ResolveAs<SmokeCloudEffect>(handle)->Cloud();
        EXPECT_EQ(cloud.HasWalls(), true);
        farthest[walls ? 0 : 1] = FarthestLowCluster(cloud);
    }
    // Clusters stop short of the wall by their size; without the level they drift on.
    EXPECT_LT(farthest[0], 3.0f);
    EXPECT_GT(farthest[1], 4.0f);
}

TEST(SmokeCloud, SavedCloudIsRebuiltForItsElapsedTime) {
    std::string saved;
    {
        EffectTestWorld scene;
        EffectHandle handle = StartSmokeCloud(*scene.world, {1, 0.1f, 2}, {}, -1, 9);
        scene.Frames(21, 0.02f);  // 20 steps of 0.09 simulation seconds
        TextStream stream = TextStream::Deferred();
        WriteSmokeCloud(stream, scene.world->ResolveAs<SmokeCloudEffect>(handle)->Cloud());
        saved = std::string(stream.Text());
    }
    EffectTestWorld scene;
    TextReader reader = TextReader::OverMemory(saved, "save");
    EffectHandle handle = ReadSmokeCloud(reader, *scene.world, {});
    SmokeCloud& cloud = scene.world->ResolveAs<SmokeCloudEffect>(handle)->Cloud();
    EXPECT_EQ(cloud.Origin(), (Vector3{1, 0.1f, 2}));
    EXPECT_FLOAT_EQ(cloud.EmitterLife(), 4.5f * 9);  // as stored
    EXPECT_NEAR(cloud.Elapsed(), 1.8f, 1e-3f);       // 18 steps of 0.1
    EXPECT_GT(cloud.LiveClusters(), 0);
    EXPECT_EQ(LiveSmokeClouds().size(), 1u);

    struct Case {
        const char* Record;
        float Elapsed;
    };
    const Case cases[] = {
        {"-1 0 0 0 0 10 1", 0},          // not stepped
        {"-1 0 0 0 0.05 10 1", 0.1f},    // exactly one step
        {"-1 0 0 0 1e30 10 1", 300.0f},  // a damaged value rebuilds a bounded time
        {"-1 0 0 0 nan 10 1", 0},
    };
    for (const Case& c : cases) {
        TextReader record = TextReader::OverMemory(c.Record, "save");
        EffectHandle h = ReadSmokeCloud(record, *scene.world, {});
        EXPECT_NEAR(scene.world->ResolveAs<SmokeCloudEffect>(h)->Cloud().Elapsed(), c.Elapsed,
                    0.05f)
            << c.Record;
    }
}

// By day the smoke keeps its near-white grey; in the dark it is a quarter of it, as bright as what
// the moon lights round it, and it brightens with the dawn.
TEST(SmokeCloud, ItsGreyFollowsTheDaylight) {
    EXPECT_EQ(SmokeGrey(1), 250);
    EXPECT_EQ(SmokeGrey(0), 63);      // 250 / 4 = 62.5
    EXPECT_EQ(SmokeGrey(0.5f), 156);  // 250 x (0.25 + 0.375)
    EXPECT_EQ(SmokeGrey(-1), SmokeGrey(0));
    EXPECT_EQ(SmokeGrey(3), SmokeGrey(1));
}

}  // namespace
}  // namespace w9
