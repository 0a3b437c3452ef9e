// The strategic world's data: terrain cells and line costs, the route graph, towns and sectors,
// the AI manager's files and the refusals of data that would not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/files/scrambler.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "quest/global_sides.h"
#include "save/load_fixups.h"
#include "strategy/ai_manager.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "strategy/terrain_layers.h"
#include "support/quest_records.h"
#include "support/temp_folder.h"
#include "world/game_mode.h"

namespace w9::test {
namespace {

TEST(TerrainLayers, CellsOfEveryCoordinateStayInsideTheLayers) {
    struct Case {
        float Coordinate;
        int Cell;
        int LineCell;
    };
    // Worked by hand: trunc(c x 0.512) and ceil(c x 0.512 - 0.1), both clamped to 0..511.
    const Case cases[] = {
        {0.0f, 0, 0},       {1.0f, 0, 1},        {500.0f, 256, 256}, {998.0f, 510, 511},
        {999.0f, 511, 511}, {1000.0f, 511, 511}, {-5.0f, 0, 0},      {4000.0f, 511, 511},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerrainCell(c.Coordinate), c.Cell) << c.Coordinate;
        EXPECT_EQ(TerrainLineCell(c.Coordinate), c.LineCell) << c.Coordinate;
    }
    TerrainLayers layers;
    layers.SetCell(511, 511, 77, 66);
    EXPECT_EQ(layers.PassabilityAt(1000, 1000), 77);
    EXPECT_EQ(layers.VisibilityAt(999.9f, 1000), 66);
}

TEST(TerrainLayers, PicturesLargerThanTheLayersAreRefusedWhole) {
    TerrainLayers layers;
    layers.SetCell(0, 0, 9, 9);
    std::vector<std::uint32_t> pixels(513 * 2, 0x00C87800);
    EXPECT_TRUE(layers.Fill({513, 2, pixels}).has_value());
    EXPECT_TRUE(layers.Fill({2, 2, std::span(pixels).first(3)}).has_value());  // cut off
    EXPECT_EQ(layers.PassabilityAtCell(0, 0), 9);

    // Red is passability, green visibility; column c of row r is cell (c, r).
    std::vector<std::uint32_t> good = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C};
    EXPECT_FALSE(layers.Fill({2, 2, good}).has_value());
    EXPECT_EQ(layers.PassabilityAtCell(1, 0), 4);
    EXPECT_EQ(layers.VisibilityAtCell(0, 1), 8);
}

TEST(TerrainLayers, LineCostsCountRunsAndStopAtImpassableGround) {
    TerrainLayers layers;
    for (int x = 0; x < TerrainCells; ++x) {
        for (int y = 0; y < TerrainCells; ++y) layers.SetCell(x, y, 200, 100);
    }
    // From cell 52 to cell 62 along one row: the walk visits cells 53 to 62, one run of
    // passability 200 and visibility 100 from 53, closed at 62 (9 cells): (255 - 200) x 9 x 0.1
    // and 100 x 9 x 0.1. The cells: 101.5625 x 0.512 = 52, 121.09375 x 0.512 = 62.
    LineCost open = TerrainLineCost(layers, 101.5625f, 100, 121.09375f, 100);
    EXPECT_NEAR(open.Pass, 49.5f, 0.01f);
    EXPECT_NEAR(open.Visibility, 90.0f, 0.01f);

    // Cells of no value neither cost nor end a run.
    for (int x = 55; x < 58; ++x) layers.SetCell(x, 52, terrain::NoValue, terrain::NoValue);
    LineCost across = TerrainLineCost(layers, 101.5625f, 100, 121.09375f, 100);
    EXPECT_NEAR(across.Pass, 49.5f, 0.01f);

    layers.SetCell(60, 52, terrain::Impassable, 100);
    EXPECT_EQ(TerrainLineCost(layers, 101.5625f, 100, 121.09375f, 100).Pass, -1000.0f);
    EXPECT_EQ(TerrainLineCost(layers, 101.5625f, 100, 1000.0f, 100).Pass, 0.0f);  // off the map
}

TEST(StratWorldGraph, ReadsEdgesWherePassWeightsArePositive) {
    StratWorld world;
    TextReader graph = TextReader::OverMemory(
        "VerticesNum: 2\n"
        "Vertex: 0 Pos: 10 20 PassWeights: 0 5 VisWeights: 0 3\n"
        "Vertex: 1 Pos: 30 40 PassWeights: 0 0 VisWeights: 7 0\n");
    ASSERT_TRUE(world.ReadGraph(graph));
    EXPECT_EQ(world.VertexCount(), 2);
    EXPECT_EQ(world.Graph().SlotCount(), 4);
    ASSERT_EQ(world.Graph().Node(0).Edges.size(), 1u);
    EXPECT_EQ(world.Graph().Node(0).Edges[0].To, 1);
    EXPECT_TRUE(world.Graph().Node(1).Edges.empty());  // a visibility weight alone is no edge
}

TEST(StratWorldGraph, RefusesTablesThatWouldNotFit) {
    const char* bad[] = {
        "VerticesNum: 501\n",
        "VerticesNum: -3\n",
        "VerticesNum: 2\nVertex: 2 Pos: 1 1 PassWeights: 1 1 VisWeights: 1 1\n",
        "VerticesNum: 2\nVertex: -1 Pos: 1 1 PassWeights: 1 1 VisWeights: 1 1\n",
    };
    for (const char* text : bad) {
        StratWorld world;
        TextReader graph = TextReader::OverMemory(text);
        EXPECT_FALSE(world.ReadGraph(graph)) << text;
        EXPECT_EQ(world.VertexCount(), 0) << text;
    }
}

std::string SectorRecord(const std::string& name, const std::string& pack) {
    return "Sector Name \"" + name + "\" Pack \"" + pack + "\" Pos 100 100 Visible 1\n";
}

TEST(StratTowns, SectorsFillTheirSlotsAndRefuseOverflowWithoutWrapping) {
    QuestRecords quests;  // the key places and the global sides
    StratWorld world;
    // 31 sectors in one town: the 31st is refused, the rest of the file still reads.
    std::string text = "Name \"Big\" Visible 1\n";
    for (int i = 0; i < 31; ++i) text += SectorRecord("S" + std::to_string(i), "PACKA");
    TextReader big = TextReader::OverMemory(text);
    StratTown town;
    town.Read(big, world, true);
    EXPECT_EQ(world.SectorCount(), 30);
    EXPECT_EQ(world.FindSectorByName("S30"), nullptr);

    // 71 more in three towns: the 101st sector overall finds no slot, and slot 0 keeps S0.
    for (int t = 0; t < 3; ++t) {
        std::string more = "Name \"T" + std::to_string(t) + "\"\n";
        for (int i = 0; i < 25; ++i)
            more += SectorRecord("M" + std::to_string(t * 25 + i), "PACKB");
        TextReader reader = TextReader::OverMemory(more);
        StratTown other;
        other.Read(reader, world, true);
    }
    EXPECT_EQ(world.SectorCount(), MaxSectors);
    ASSERT_NE(world.Sector(0), nullptr);
    EXPECT_EQ(world.Sector(0)->Name, "S0");
    EXPECT_EQ(world.FindSectorByName("M70"), nullptr);
    DropLoadFixups();
}

TEST(StratTowns, ASectorOfASecondTownIsReadIntoTheFirstRecord) {
    QuestRecords quests;  // the key places and the global sides
    StratWorld world;
    TextReader first = TextReader::OverMemory(
        "Name \"A\" Sector Name \"Range\" Pack \"Tutorial\" Desc The old range.\r\n"
        "Pos 61.5 0 Income 5 Visible 1 InitiallyHidden Visited 0\n"
        "ExitPoint Center 0 0 0 Size 1 0 2 Unsafe\n");
    StratTown a;
    a.Read(first, world, true);
    TextReader second = TextReader::OverMemory("Name \"B\" Sector Name \"Range\" Visible 0\n");
    StratTown b;
    b.Read(second, world, true);
    ASSERT_EQ(world.SectorCount(), 1);
    StratSector* range = world.Sector(0);
    EXPECT_EQ(a.SectorIds[0], 0);
    EXPECT_EQ(b.SectorIds[0], -1);
    EXPECT_FALSE(range->Visible);
    EXPECT_TRUE(range->HiddenUntilVisited);
    EXPECT_EQ(range->PackName, "TUTORIAL");
    EXPECT_EQ(range->Description, "The old range.");
    EXPECT_FLOAT_EQ(range->X, 61.5f * 1000 / 615 + 15);
    ASSERT_EQ(range->ExitPoints.size(), 1u);
    const ExitPoint& exit = range->ExitPoints[0];
    EXPECT_TRUE(exit.Unsafe);
    EXPECT_FLOAT_EQ(exit.Corners[0].X, -1);  // (min x, min z) first
    EXPECT_FLOAT_EQ(exit.Corners[0].Z, -2);
    EXPECT_FLOAT_EQ(exit.Corners[2].X, 1);
    EXPECT_FLOAT_EQ(exit.Corners[2].Z, 2);

    EXPECT_EQ(world.FindSectorInText("Media.pack\\Tutorial"), range);
    EXPECT_EQ(world.FindSectorInText("Media.pack\\StartSector"), nullptr);
    EXPECT_EQ(world.GetSectorPackPath(0), "Media.pack\\TUTORIAL");
}

TEST(StratTowns, GuardPlacesHoldAFileForEachGlobalSideTheyName) {
    QuestRecords quests;  // the key places and the global sides
    StratWorld world;
    TextReader text = TextReader::OverMemory(
        "Name \"A\" Sector Name \"Post\" Pack \"POST\" Visible 1\n"
        "GuardPlace Pos 1 2 3 Target 4 5 6 INI\n"
        "  \"Militia\" \"Guard.ini\" \"Nobody\" \"Stray.ini\"\n"
        "  \"Contra\" \"Left.ini\" OR \"Right.ini\"\n"
        "End_GuardPlace\n"
        "GuardPlace Pos 7 8 9 Target 0 0 0 INI End_GuardPlace\n"
        "Leavable 0\n");
    StratTown town;
    town.Read(text, world, true);
    StratSector* post = world.FindSectorByName("Post");
    ASSERT_NE(post, nullptr);
    EXPECT_FALSE(post->Leavable);  // the keys after the guard places are still read
    ASSERT_EQ(post->GuardPlaces.size(), 2u);
    EXPECT_TRUE(post->GuardPlaces[0].Files[4] == GuardPlaceholder);  // newest first
    const GuardPlace& guard = post->GuardPlaces[1];
    EXPECT_FLOAT_EQ(guard.Target.Y, 5);
    EXPECT_EQ(guard.Files[1005 - 1001], "Guard.ini");
    const std::string& contra = guard.Files[1007 - 1001];
    EXPECT_TRUE(contra == "Left.ini" || contra == "Right.ini") << contra;
    for (int slot : {0, 1, 2, 3, 5}) EXPECT_TRUE(guard.Files[slot] == GuardPlaceholder) << slot;
}

TEST(StratTowns, TheTownBlockOfASaveReadsBackAndPassesOverTownsTheWorldLacks) {
    QuestRecords quests;  // the key places and the global sides
    StratWorld world;
    TextReader file = TextReader::OverMemory(
        "Name \"Ashford\" Visible 1 Sector Name \"Mill\" Pack \"MILL\" Pos 100 100 Income 4 "
        "Visible 0\n");
    world.Towns().push_back(std::make_unique<StratTown>());
    world.Towns().front()->Read(file, world, true);
    StratSector* mill = world.FindSectorByName("Mill");
    ASSERT_NE(mill, nullptr);
    mill->Visible = true;
    mill->Income = 0;  // not written, so the read keeps the world's value
    mill->Visited = true;
    TextStream out = TextStream::Deferred();
    world.WriteTowns(out);
    std::string saved(out.Text());

    // The save of another world version: a town unknown here comes first and last, holding the
    // mill; the block that follows must still be found.
    std::string stranger =
        "Town Name \"Gone\" RealName \"Gone\" Visible 1 Sector Name \"Mill\" "
        "RealName \"Old mill\" Pos 10 10 CanBeAttacked 1 Visible 1 Visited 1 "
        "ForceHidden 0 Leavable 0 RandomLocation 0\n"
        "Sector Name \"Quarry\" RealName \"Quarry\" Pos 20 20 CanBeAttacked 0 Visible 1 "
        "Visited 1 ForceHidden 0 Leavable 1 RandomLocation 0\n";
    std::string text = saved;
    text.insert(text.find("Town", text.find("TownSection") + 11), stranger);
    text += stranger + "KeyPlacesStates\n";
    mill->Visible = false;
    mill->Visited = false;
    mill->Income = 4;
    TextReader reader = TextReader::OverMemory(text);
    world.ReadTowns(reader);
    EXPECT_TRUE(reader.TestKeyword("KeyPlacesStates"));
    EXPECT_TRUE(mill->Visible);
    EXPECT_TRUE(mill->Visited);
    EXPECT_EQ(mill->Income, 4);
    EXPECT_EQ(mill->PackName, "MILL");
    EXPECT_EQ(world.SectorCount(), 1);  // the stranger's quarry is not made
    DropLoadFixups();
}

TEST(StratTowns, PlacesGoToTheirSectorsNewestFirstUntilANameNoSectorHas) {
    QuestRecords quests;  // the key places and the global sides
    StratWorld world;
    StratSector* mill = world.CreateSector("Mill");
    StratSector* ford = world.CreateSector("Ford");
    TextReader places = TextReader::OverMemory(
        "Sector \"Mill\"\n"
        "  DefendPlace Center 1 2 3 Radius 4\n"
        "  AttackPlace Center 5 6 7 Radius 8\n"
        "  DefendPlace Center 9 0 0 Radius 1\n"
        "Sector \"Ford\" AttackPlace Center 0 0 1 Radius 2\n"
        "Sector \"mill\" AttackPlace Center 3 3 3 Radius 3\n"  // names are matched exactly
        "Sector \"Ford\" AttackPlace Center 4 4 4 Radius 4\n");
    world.ReadAttackDefendPlaces(places);
    ASSERT_EQ(mill->DefendPlaces.size(), 2u);
    EXPECT_FLOAT_EQ(mill->DefendPlaces[0].Centre.X, 9);
    EXPECT_FLOAT_EQ(mill->DefendPlaces[1].Radius, 4);
    ASSERT_EQ(mill->AttackPlaces.size(), 1u);
    EXPECT_FLOAT_EQ(mill->AttackPlaces[0].Centre.Z, 7);
    ASSERT_EQ(ford->AttackPlaces.size(), 1u);  // the reading ended at "mill"
    EXPECT_EQ(ford->PickPlace(2), &ford->AttackPlaces[0]);
    EXPECT_EQ(ford->PickPlace(1), nullptr);
}

// The world is reloaded when a game is left, while the type is still that of the game left.
TEST(StratTowns, TheWorldReloadedAsATutorialEndsHasItsPlacesForTheNextGame) {
    QuestRecords quests;  // the key places and the global sides
    TempFolder folder;
    std::filesystem::path files[] = {
        folder.Write("WorldINI/World.ini",
                     "PointMapBMP \"\" PathWeightsGraph \"\"\n"
                     "Town Name \"A\" Sector Name \"Mill\" Pack \"MILL\" Visible 1\n"),
        folder.Write("WorldINI/AttackDefendPlaces.ini",
                     "Sector \"Mill\" DefendPlace Center 1 2 3 Radius 4\n"),
    };
    for (const auto& file : files) ASSERT_FALSE(ScrambleFile(file).has_value());
    folder.InstallGameFolder();
    Installed<GameMode> mode;
    mode->SetType(GameType::Tutorial);
    StratWorld world;
    world.LoadTowns();
    StratSector* mill = world.FindSectorByName("Mill");
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(mill->DefendPlaces.size(), 1u);
}

TEST(StratTowns, SectorsAreFoundOnTheMapOnlyWhenVisible) {
    QuestRecords quests;  // the key places and the global sides
    StratWorld world;
    StratSector* a = world.CreateSector("A");
    StratSector* hidden = world.CreateSector("Hidden");
    StratSector* c = world.CreateSector("C");
    a->X = 100, a->Y = 100, a->Visible = true;
    hidden->X = 104, hidden->Y = 100;
    c->X = 130, c->Y = 100, c->Visible = true;
    // Within a radius: distance 4 is within 4 but not within 3.9; the hidden sector on the
    // point is passed over.
    EXPECT_EQ(world.FindSectorAt(104, 100, 4), a);
    EXPECT_EQ(world.FindSectorAt(104, 100, 3.9f), nullptr);
    // On a 16 x 16 sign: trunc(107.9 - 100) = 7 < 8, but trunc(108 - 100) = 8 is not.
    EXPECT_EQ(world.FindSectorAt(107.9f, 100, -1), a);
    EXPECT_EQ(world.FindSectorAt(108, 100, -1), nullptr);
    EXPECT_EQ(world.FindSectorAt(123, 107.5f, -1), c);
    EXPECT_EQ(world.FindSectorAt(123, 108, -1), nullptr);
}

TEST(StratTowns, PendingOwnersAreDroppedWithTheirSectors) {
    QuestRecords quests;  // the key places and the global sides
    Installed<LoadFixupList> fixups;
    StratWorld world;
    TextReader text = TextReader::OverMemory(
        "Name \"A\" Sector Name \"Post\" Pack \"POST\" CanBeAttacked 1 Owner 7 Visible 1\n");
    StratTown town;
    town.Read(text, world, true);
    EXPECT_EQ(PendingLoadFixups(), 1);
    world.Clear();
    EXPECT_EQ(PendingLoadFixups(), 0);
    EXPECT_EQ(world.SectorCount(), 0);
}

TEST(AiManagerFiles, SidesAreCheckedAndMissingOnesAreEmpty) {
    Installed<StrategicGame> strategy;  // which keeps the tuning values
    AIManager manager;
    TextReader sides = TextReader::OverMemory(
        "TIME_RND_FIGHT 24 MOVING_COEF 18\n"
        "SIDE Militia \"Militia\" HintStr \"Valley\"\n"
        "SIDE 9 \"Stray\" HintStr \"Nobody\"\n"
        "SIDE Smugglers \"Smugglers\" HintStr \"Passes\"\n"
        "END\n");
    manager.LoadSides(sides);
    manager.FillEmptySlots();
    EXPECT_FLOAT_EQ(manager.TimeRndFight, 24.0f);
    EXPECT_FLOAT_EQ(MovingCoef(), 18.0f);
    for (int i = 0; i < StratSideSlots; ++i) ASSERT_NE(manager.Side(i), nullptr) << i;
    EXPECT_EQ(manager.Side(1)->Hint, "Valley");
    EXPECT_TRUE(manager.Side(0)->Squads.empty());
    EXPECT_EQ(manager.Side(4), nullptr);
    EXPECT_EQ(manager.SideByCode(1007), manager.Side(3));
    EXPECT_EQ(manager.SideByCode(1002), nullptr);
}

TEST(AiManagerFiles, OrderCoefficientsChangeOnlyTheGivenValues) {
    AIManager manager;
    TextReader coefficients = TextReader::OverMemory(
        "ORDER_COEF Patrol Urgency 50\n"
        "ORDER_COEF Assist MaxPriority 7\n"
        "ORDER_COEF Rest MaxPriority 2 Urgency 3 MinMercs 4 MaxMercs 5 MinChangeTime 6\n");
    manager.LoadOrderCoefficients(coefficients);
    const OrderCoefficients& patrol = manager.Coefficients(OrderKind::Patrol);
    EXPECT_FLOAT_EQ(patrol.Urgency, 50);
    EXPECT_FLOAT_EQ(patrol.MaxPriority, 3);
    EXPECT_FLOAT_EQ(patrol.MaxMercs, 10);
    EXPECT_FLOAT_EQ(manager.Coefficients(OrderKind::Rest).MinChangeTime, 6);
    EXPECT_FLOAT_EQ(manager.Coefficients(OrderKind::AttackLocation).MinChangeTime, 1);
}

// Squads are as hostile as their sides, but a squad the player attacked is the player's enemy
// even when the sides are friends; between two computer sides that attack does not count.
TEST(AiManagerFiles, ASquadThePlayerAttackedIsHisEnemyWhateverTheSides) {
    QuestRecords quests;
    SetGlobalRelation(1001, 1005, Relation::Friend);
    SetGlobalRelation(1005, 1006, Relation::Friend);
    StratAISquad player, militia, general;
    player.Side = 0;
    militia.Side = 1;
    general.Side = 2;
    EXPECT_EQ(AreSquadsHostile(player, militia), 0);
    militia.AttackedByPlayer = true;
    EXPECT_EQ(AreSquadsHostile(player, militia), 1);
    EXPECT_EQ(AreSquadsHostile(militia, player), 1);
    EXPECT_EQ(AreSquadsHostile(militia, general), 0);
    general.AttackedByPlayer = true;
    EXPECT_EQ(AreSquadsHostile(militia, general), 0);
    SetGlobalRelation(1005, 1006, Relation::Enemy);
    EXPECT_EQ(AreSquadsHostile(general, militia), 1);
}

// The world and the manager as the game holds them, with one sector that can be attacked.
class StrategicAiTick : public ::testing::Test {
protected:
    QuestRecords m_QuestRecords;  // before the characters, whose going they hear of
    Installed<StrategicGame> m_Strategy;
    Installed<LoadFixupList> m_Fixups;
    void SetUp() override {
        CreateStrategicWorld();
        CreateAiManager();
        post = StrategicWorld()->CreateSector("Post");
        ASSERT_NE(post, nullptr);
        post->CanBeAttacked = true;
        post->OwnerSide = 1;
    }
    void TearDown() override {
        DeleteAiManager();
        DeleteStrategicWorld();
    }
    std::vector<int> SidesAttackingThePost() const {
        std::vector<int> sides;
        for (int i = 0; i < StratSideSlots; ++i) {
            for (const StratOrder& order : StrategicAi()->Side(i)->Orders) {
                if (order.Kind == OrderKind::AttackLocation && order.TargetSector == post->Id())
                    sides.push_back(i);
            }
        }
        return sides;
    }
    void ForgetOrders() {
        for (int i = 0; i < StratSideSlots; ++i) StrategicAi()->Side(i)->Orders.clear();
    }
    StratSector* post = nullptr;
};

TEST_F(StrategicAiTick, TheSidesThatDoNotHoldASectorAttackItEveryTwoTimeUnits) {
    AIManager& manager = *StrategicAi();
    manager.Update(0.5f);  // the first step runs the check at once
    EXPECT_EQ(SidesAttackingThePost(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(manager.Side(2)->NextProducedSize, 12);
    ForgetOrders();
    for (int step = 0; step < 3; ++step) manager.Update(0.5f);
    EXPECT_TRUE(SidesAttackingThePost().empty());
    post->Presence.fill(3);
    manager.Update(0.5f);  // four steps of 0.5 later
    EXPECT_EQ(SidesAttackingThePost(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(post->Presence[0], 0);  // the presence counts start again at every step
}

TEST_F(StrategicAiTick, ASectorIsOwnedOnlyByASideThatExists) {
    AddSectorOwnerFixup(post->Id(), 7);
    AddSectorOwnerFixup(post->Id(), -1);
    ResolveLoadFixups(false);
    EXPECT_EQ(post->OwnerSide, 1);
    AddSectorOwnerFixup(post->Id(), 2);
    AddSectorOwnerFixup(post->Id() + 1, 3);  // no such sector
    ResolveLoadFixups(true);
    EXPECT_EQ(post->OwnerSide, 1);  // kept for the pass of a loaded game
    ResolveLoadFixups(false);
    EXPECT_EQ(post->OwnerSide, 2);
}

}  // namespace
}  // namespace w9::test
