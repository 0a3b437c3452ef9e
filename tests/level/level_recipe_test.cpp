// A level written as a readable source, baked by the level recipe and loaded back as the game
// loads it: its ground answers traces, its house has rooms, a door on the way between the
// inside and out, lit faces in its light maps; a damaged source is refused with its line.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>

#include "bake/bake_job.h"
#include "bake/level_nav_bake.h"
#include "bake/level_recipe.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"
#include "level/level.h"
#include "level/nav/edge_cost.h"
#include "scene/light_maps/baked_light_sources.h"
#include "scene/light_maps/light_map_composer.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view HamletSource = R"(# a house on open ground
level Hamlet extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 2 door front 0 locked window back 1
tree at 10 10
lamp at -6 -6
)";

class LevelRecipeTest : public ::testing::Test {
protected:
    std::unique_ptr<Level> Bake(std::string_view text) {
        std::vector<bake::BakeOutput> outputs =
            bake::BakeLevel(text, "levels/Hamlet.level", "Media.pack/Hamlet");
        std::filesystem::path data = m_Folder.Path() / "Hamlet.w9p";
        for (const bake::BakeOutput& output : outputs) {
            std::ofstream out(m_Folder.Path() / std::filesystem::path(output.Path).filename(),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(output.Bytes.data()),
                      static_cast<std::streamsize>(output.Bytes.size()));
        }
        PackageReader package(data);
        return Level::LoadFromPackage(package, "Hamlet", 0);
    }
    test::TempFolder m_Folder;
};

TEST_F(LevelRecipeTest, BakedLevelLoadsAndAnswersTraces) {
    std::unique_ptr<Level> level = Bake(HamletSource);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->HalfExtent(), 30);
    // Open ground below a point well away from the house.
    TraceResult ground;
    ASSERT_TRUE(level->TraceSegment({15, 10, -15}, {15, -10, -15}, trace_mask::Ground, 0, ground));
    EXPECT_NEAR(ground.Point.Y, 0, 0.01f);
    // A sight line through the house's front wall beside the door is stopped by it.
    TraceResult wall;
    ASSERT_TRUE(level->TraceSegment({2, 1.5f, -6}, {2, 1.5f, 6}, trace_mask::Ground, 0, wall));
    EXPECT_NEAR(wall.Point.Z, -2.5f, 0.05f);
    // Two storeys are two rooms; the door is locked as written.
    EXPECT_EQ(level->Rooms().size(), 2u);
    ASSERT_EQ(level->DoorCount(), 1);
    EXPECT_TRUE(level->Door(0).Locked);
    EXPECT_EQ(level->Ladders().size(), 1u);
}

TEST_F(LevelRecipeTest, PointsInsideReachTheOpenOnlyThroughTheDoor) {
    std::unique_ptr<Level> level = Bake(HamletSource);
    ASSERT_TRUE(level);
    const CheckPoint* inside = level->FindNearestNavPoint({0, 0.2f, 0}, 0, 1.5f);
    const CheckPoint* outside = level->FindNearestNavPoint({0, 0, -9}, 0, 2.5f);
    ASSERT_TRUE(inside && outside);
    EXPECT_GT(inside->Room, 0);
    NavGraph& graph = level->Graph();
    LevelNavHooks hooks(*level);
    graph.SetSearcher(&hooks, NavSearcherSide::Player);
    // Locked and shut: no way out. Unlocked: out through the door.
    EXPECT_FALSE(graph.FindPath(inside->Node, outside->Node));
    level->SetDoorLocked(0, false);
    EXPECT_TRUE(graph.FindPath(inside->Node, outside->Node));
}

// A house's outside corner is a point facing out of both walls, and its first two links go to
// a spot along each wall that faces out of that wall alone: from beside one wall, the other wall's
// spot is the corner's next link, and the corner hides the two spots from each other.
TEST_F(LevelRecipeTest, HouseCornersLeadToCoverAlongBothWalls) {
    std::unique_ptr<Level> level = Bake(HamletSource);
    ASSERT_TRUE(level);
    NavGraph& graph = level->Graph();
    BoundingBox walker = bake::WalkerBox();
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            SCOPED_TRACE(fmt::format("corner {} {}", sx, sz));
            const CheckPoint* corner = level->FindNearestNavPoint({sx * 3.5f, 0, sz * 3}, 0, 0.3f);
            ASSERT_TRUE(corner);
            EXPECT_EQ(corner->Axis[0], (Vector3{sx, 0, 0}));
            EXPECT_EQ(corner->Axis[1], (Vector3{0, 0, sz}));
            ASSERT_TRUE(graph.HasNode(corner->Node));
            const std::vector<NavEdge>& links = graph.Node(corner->Node).Edges;
            ASSERT_GE(links.size(), 3u) << "the two wall spots and the open ground";
            const CheckPoint* alongX = graph.Node(links[0].To).Point;  // the east or west wall
            const CheckPoint* alongZ = graph.Node(links[1].To).Point;  // the north or south wall
            ASSERT_TRUE(alongX && alongZ);
            EXPECT_EQ(alongX->Axis[0] + alongX->Axis[1], (Vector3{2 * sx, 0, 0}));
            EXPECT_EQ(alongZ->Axis[0] + alongZ->Axis[1], (Vector3{0, 0, 2 * sz}));
            EXPECT_NEAR(alongX->Position.X, sx * 3.5f, 0.01f);
            EXPECT_NEAR(alongZ->Position.Z, sz * 3, 0.01f);
            EXPECT_NEAR(std::fabs(alongX->Position.Z), 1.3f, 0.01f);
            EXPECT_NEAR(std::fabs(alongZ->Position.X), 1.8f, 0.01f);
            // A spot is a point of the graph on its own, reaching the open ground.
            EXPECT_GE(graph.Node(alongX->Node).Edges.size(), 2u);
            EXPECT_GE(graph.Node(alongZ->Node).Edges.size(), 2u);
            EXPECT_GE(NavEdgeCost(level->Geometry(), alongX->Position, alongZ->Position, walker),
                      1000000.0f);
            // Round the corner from the x wall's spot: the click lies behind that wall's face and
            // in front of the other wall's.
            Vector3 round = Normalize(Vector3{-sx, 0, 0.3f * sz});
            EXPECT_LT(Dot(round, alongX->Axis[0] + alongX->Axis[1]), 0);
            EXPECT_GT(Dot(round, alongZ->Axis[0] + alongZ->Axis[1]), 0);
        }
}

TEST_F(LevelRecipeTest, LightEntriesAreWrittenForDayAndNight) {
    ASSERT_TRUE(Bake(HamletSource));
    PackageReader package(m_Folder.Path() / "Hamlet.w9p");
    auto has = [&](std::string_view name) { return package.HasEntry(name); };
    EXPECT_TRUE(has("Dim"));
    EXPECT_TRUE(has("Torch.ini"));
    EXPECT_TRUE(has("LMPInfo"));
    EXPECT_TRUE(has("sun 8- 0.blend"));
    EXPECT_TRUE(has("moon 0- 0.blend"));
    // At 06:00 and 20:00 the moon is still or already up, and from 06:02 the rising sun lights
    // the slot of 07:00; at 11:00 the moon is down.
    EXPECT_TRUE(has("moon 3- 0.blend"));
    EXPECT_TRUE(has("moon12- 0.blend"));
    EXPECT_TRUE(has("sun 4- 0.blend"));
    EXPECT_FALSE(has("moon 7- 0.blend"));
    EXPECT_TRUE(has("l  2- 0.blend"));  // the one lamp lights the ground
}

TEST_F(LevelRecipeTest, SunThroughTheDoorwayLightsTheFloorOnlyWhileTheDoorIsOpen) {
    std::unique_ptr<Level> level = Bake(HamletSource);
    ASSERT_TRUE(level);
    PackageReader package(m_Folder.Path() / "Hamlet.w9p");
    BakedLightSources sources;
    std::vector<std::uint8_t> torch =
        package.ReadEntry("Torch.ini").value_or(std::vector<std::uint8_t>{});
    TextReader reader = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(torch.data()), torch.size()), "Torch.ini");
    sources.Read(reader);
    std::vector<std::uint32_t> masks(1, 0);
    auto brightness = [&](std::uint8_t doorState) {
        std::int64_t sum = 0;
        std::vector<std::uint8_t> states{doorState};
        for (int map = 0; package.HasEntry(fmt::format("sun 8- {}.blend", map)); ++map) {
            LightMapRequest request;
            request.Index = map;
            request.Size = level->LightMapSize();
            request.Slot = 8;
            request.ReadEntry = [&](const std::string& name) {
                return package.ReadEntry(name).value_or(std::vector<std::uint8_t>{});
            };
            for (std::uint32_t texel : ComposeLightMap(request, sources, {states, masks}))
                sum += (texel >> 16 & 0xFF) + (texel >> 8 & 0xFF) + (texel & 0xFF);
        }
        return sum;
    };
    std::int64_t shut = brightness(0);
    EXPECT_NE(masks[0], 0u);  // the maps that the door's light falls on name it
    EXPECT_GT(brightness(1), shut);
}

TEST_F(LevelRecipeTest, DamagedSourceNamesItsFileAndLine) {
    struct Case {
        std::string_view Text;
        int Line;
    };
    const Case cases[] = {
        {"level Hamlet extent 30\nground size 50\nhouse at 0 0 size 6\n", 3},
        {"level Hamlet extent 30\nground size 50\n\nbarn at 0 0\n", 4},
        {"level Hamlet extent 300\n", 1},
        {"ground size 50\n", 1},
        {"level Hamlet extent 30\nfence from 1 1 to 1 1\n", 2},
        {"level Hamlet extent 30\nbox at 0 0 size 1 1 1 colour 12345g\n", 2},
    };
    for (const Case& c : cases) {
        try {
            Bake(c.Text);
            ADD_FAILURE() << "baked: " << c.Text;
        } catch (const bake::SourceError& error) {
            EXPECT_EQ(error.File(), "levels/Hamlet.level") << c.Text;
            EXPECT_EQ(error.Line(), c.Line) << c.Text << error.what();
        }
    }
}

}  // namespace
}  // namespace w9
