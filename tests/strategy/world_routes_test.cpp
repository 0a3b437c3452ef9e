// Routes across the strategic map and the templates of random locations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "strategy/strategic_world.h"
#include "strategy/terrain_layers.h"

namespace w9::test {
namespace {

std::vector<std::pair<float, float>> Points(const StratRoute& route) {
    std::vector<std::pair<float, float>> points;
    for (const StratWaypoint& waypoint : route) points.emplace_back(waypoint.X, waypoint.Y);
    return points;
}

// From (100, 500) to (500, 500), both on row 256, with a wall on that row at cell 154 (x 300).
// North of the row the going is easy and exposed (250, 250), south of it hard and hidden
// (100, 10). Vertex 0 lies north at (300, 300), vertex 1 south at (300, 700).
class WorldRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int x = 0; x < TerrainCells; ++x) {
            for (int y = 0; y < TerrainCells; ++y) {
                if (y < 256) world.Terrain().SetCell(x, y, 250, 250);
                if (y == 256) world.Terrain().SetCell(x, y, 200, 100);
                if (y > 256) world.Terrain().SetCell(x, y, 100, 10);
            }
        }
        TextReader graph = TextReader::OverMemory(
            "VerticesNum: 2\n"
            "Vertex: 0 Pos: 300 300 PassWeights: 0 0 VisWeights: 0 0\n"
            "Vertex: 1 Pos: 300 700 PassWeights: 0 0 VisWeights: 0 0\n");
        ASSERT_TRUE(world.ReadGraph(graph));
    }
    StratWorld world;
};

TEST_F(WorldRouteTest, TheWeightChoosesBetweenTheEasyAndTheHiddenWay) {
    using P = std::vector<std::pair<float, float>>;
    // Costs x 0.1 per cell walked, in pass and exposure: the direct line 203 cells of
    // (55, 100); by the north 2 x 142.8 cells of (5, 250); by the south about 2 x 145 of
    // (155, 10). Halfway between both costs the direct line is cheapest (1573 against 3641 by
    // the north and 2392 by the south): one waypoint, the goal.
    EXPECT_EQ(Points(world.FindRoute(0.5f, 100, 500, 500, 500)), (P{{500, 500}}));
    // Weight 0 counts the pass costs only, weight 1 the exposure only.
    EXPECT_EQ(Points(world.FindRoute(0, 100, 500, 500, 500)), (P{{300, 300}, {500, 500}}));
    EXPECT_EQ(Points(world.FindRoute(1, 100, 500, 500, 500)), (P{{300, 700}, {500, 500}}));

    // A wall on the direct line: halfway, the south is cheaper than the north.
    world.Terrain().SetCell(154, 256, terrain::Impassable, 100);
    EXPECT_EQ(Points(world.FindRoute(0.5f, 100, 500, 500, 500)), (P{{300, 700}, {500, 500}}));
    // The start and goal slots leave no edge behind them.
    for (int node = 0; node < world.Graph().SlotCount(); ++node)
        EXPECT_TRUE(world.Graph().Node(node).Edges.empty()) << node;

    // A goal on impassable ground has no way in.
    world.Terrain().SetCell(256, 256, terrain::Impassable, 100);
    EXPECT_TRUE(world.FindRoute(0, 100, 500, 500, 500).empty());
}

// Seeded so that the first draw is 13107 / 32767 = 0.4000061 (worked out by inverting the
// generator's step).
constexpr std::uint32_t DrawOfFourTenths = 1684010561u;

const char* const TemplateNames[] = {"Kanion",
                                     "Las-step",
                                     "Pustynia",
                                     "Oaza",
                                     "W\xb9wozy",
                                     "Dolina rzeki",
                                     "Wzg\xf3rza",
                                     "Las",
                                     "Wielka droga",
                                     "Rozdro\xbf"
                                     "a"};

TEST(RandomLocations, TheTerrainColourWeighsTheTemplates) {
    struct Case {
        std::uint8_t Pass, Vis;
        const char* Expected;
    };
    // r = 0.4000061 x the sum of the weights, and the first kind whose running sum exceeds r:
    // no row: sum 0.5, r 0.2, the sums 0.05 .. 0.2 do not exceed it, kind 5 does (0.25);
    // (30, 30): sum 1.3, r 0.52: 0.05, 0.3, 0.35, 0.4, 0.45, 0.5, then kind 7 (0.75);
    // (220, 225): sum 1.3, r 0.52: 0.05, 0.1, 0.42, then kind 4 (0.74).
    const Case cases[] = {
        {0, 0, "W\xb9wozy"},
        {33, 26, "Wzg\xf3rza"},
        {218, 229, "Oaza"},
    };
    for (const Case& c : cases) {
        StratWorld world;
        for (const char* name : TemplateNames) world.CreateSector(name);
        world.Terrain().SetCell(TerrainCell(400), TerrainCell(600), c.Pass, c.Vis);
        SeedRandom(DrawOfFourTenths);
        StratSector* taken = world.PlaceRandomLocation(400, 600, false);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->Name, c.Expected);
        EXPECT_TRUE(taken->RandomLocation);
        EXPECT_TRUE(taken->HiddenUntilVisited);
        EXPECT_FALSE(taken->Visible);
        EXPECT_FLOAT_EQ(taken->X, 400);
        EXPECT_FLOAT_EQ(taken->Y, 600);
    }
}

TEST(RandomLocations, ALocationIsMovedOffTheSignsOfItsNeighbours) {
    StratWorld world;
    StratSector* only = world.CreateSector("Las");  // every other draw finds no sector
    StratSector* right = world.CreateSector("East");
    right->X = 210, right->Y = 300, right->Visible = true;
    // 16 x 16 signs: 210 - 200 = 10 lies within 16 and |200 - (210 - 17)| = 7 within 8.
    EXPECT_EQ(world.PlaceRandomLocation(200, 300, true), only);
    EXPECT_FLOAT_EQ(only->X, 193);
    EXPECT_FLOAT_EQ(only->Y, 300);
    EXPECT_TRUE(only->Visible);

    // Neighbours on both sides: the fight takes place in the one on the right.
    only->Visible = false;
    StratSector* left = world.CreateSector("West");
    left->X = 190, left->Y = 300, left->Visible = true;
    EXPECT_EQ(world.PlaceRandomLocation(200, 300, true), right);
    EXPECT_FLOAT_EQ(right->X, 210);

    StratWorld empty;
    EXPECT_EQ(empty.PlaceRandomLocation(200, 300, true), nullptr);
}

}  // namespace
}  // namespace w9::test
