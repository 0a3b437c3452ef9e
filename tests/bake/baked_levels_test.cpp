// The two starter levels as baked: the range loads, and the village holds what the campaign
// plays on: its size, ground under the hero's start, houses to enter (one locked, one of two
// storeys with a ladder), windows, a wall switch, and baked light for every time slot of the day.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "core/files/package_reader.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

std::unique_ptr<Level> LoadBaked(PackageReader& package, const std::string& name) {
    return Level::LoadFromPackage(package, name, 0);
}

TEST(BakedLevels, TheRangeLoads) {
    PackageReader package(BakedStarterData() / "Media.pack/Tutorial.w9p");
    ASSERT_TRUE(package.IsOpen());
    EXPECT_NE(LoadBaked(package, "Tutorial"), nullptr);
}

TEST(BakedLevels, TheVillageHoldsWhatTheCampaignPlaysOn) {
    PackageReader package(BakedStarterData() / "Media.pack/StartSector.w9p");
    ASSERT_TRUE(package.IsOpen());
    std::unique_ptr<Level> village = LoadBaked(package, "StartSector");
    ASSERT_NE(village, nullptr);
    EXPECT_LE(village->HalfExtent(), 100);

    std::size_t triangles = village->Geometry().Triangles().size();
    EXPECT_GE(triangles, 20'000u);
    EXPECT_LE(triangles, 50'000u);

    // The hero of the campaign starts at (4.8, 0.1, 87.9): open ground lies just below.
    TraceResult ground;
    ASSERT_TRUE(
        village->TraceSegment({4.8f, 3, 87.9f}, {4.8f, -3, 87.9f}, trace_mask::Ground, 0, ground));
    EXPECT_NEAR(ground.Point.Y, 0.1f, 0.3f);

    EXPECT_GT(village->Rooms().size(), 3u);  // the floors of the houses
    EXPECT_GE(village->Ladders().size(), 1u);
    EXPECT_FALSE(village->WallSwitches().empty());
    EXPECT_FALSE(village->Panes().empty());
    int locked = 0;
    for (int door = 0; door < village->DoorCount(); ++door) locked += village->Door(door).Locked;
    EXPECT_GE(locked, 1);
    EXPECT_GT(village->DoorCount(), locked);

    // Every time slot has baked light and shadow: the moon's at night (slots 14, 15, 0 and 1),
    // the sun's whenever the game's sun is up in the slot, above all at the campaign's start
    // (slot 6) and the range's (slot 8).
    for (int slot = 0; slot < 16; ++slot) {
        bool sun = package.HasEntry(fmt::format("sun{:2}-{:2}.blend", slot, 0));
        bool moon = package.HasEntry(fmt::format("moon{:2}-{:2}.blend", slot, 0));
        EXPECT_TRUE(sun || moon) << "slot " << slot;
        EXPECT_TRUE(moon || (slot >= 2 && slot < 14)) << "slot " << slot;
        EXPECT_TRUE(sun || (slot != 6 && slot != 8)) << "slot " << slot;
    }
}

}  // namespace
}  // namespace w9
