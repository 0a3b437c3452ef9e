// A small level written as a package and loaded back: a floor, a wall with a door in its gap,
// a window pane and marks on both sides of the wall with a long way round. Paths through the
// door open, shut and locked; door, pane and scene-object states across save and restore;
// damaged packages.
#include <gtest/gtest.h>

#include <fstream>

#include "core/base/installed.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/format/level_writer.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/level_mesh_grid.h"
#include "level/level_state.h"
#include "level/loaded_levels.h"
#include "level/nav/edge_cost.h"
#include "model/mesh/mesh_node.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

using Quad = std::array<Vector3, 4>;

// A piece node of quads, one subset of the given surface material.
std::unique_ptr<MeshNode> PieceNode(const std::vector<Quad>& quads, std::uint32_t material) {
    auto node = std::make_unique<MeshNode>();
    auto count = static_cast<std::uint32_t>(quads.size());
    node->Geometry = Mesh(mesh_formats::Piece, 4 * count, 2 * count);
    std::span<std::uint32_t> indices = node->Geometry.EditIndices();
    for (std::uint32_t q = 0; q < count; ++q) {
        for (std::uint32_t k = 0; k < 4; ++k) node->Geometry.SetPosition(4 * q + k, quads[q][k]);
        const std::uint32_t corners[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) indices[6 * q + k] = 4 * q + corners[k];
    }
    for (std::uint32_t& attribute : node->Geometry.EditAttributes()) attribute = 0;
    MeshSubset subset;
    subset.Flags = material;
    node->Subsets.push_back(subset);
    node->ComputeBoxFromMesh();
    return node;
}

// A wall across x = 0 between z0 and z1, 3 m high.
Quad WallAcrossX(float x, float z0, float z1) {
    return {Vector3{x, 0, z0}, {x, 3, z0}, {x, 3, z1}, {x, 0, z1}};
}

std::unique_ptr<CheckPoint> Mark(std::int32_t id, Vector3 position) {
    auto point = std::make_unique<CheckPoint>();
    point->Id = id;
    point->Position = position;
    point->Flags[1] = 1;
    return point;
}

struct SmallLevel {
    std::vector<std::unique_ptr<MeshNode>> Nodes;
    LevelPackageSource Source;

    SmallLevel() {
        LevelIndex& index = Source.Index;
        index.HalfExtent = 20;
        index.Pieces = {{"floor", TriangleClass::Solid, 0, -1, 0, -1, ""},
                        {"wall", TriangleClass::Solid, 0, -1, 0, -1, ""},
                        {"door", TriangleClass::Solid, 1, 0, 0, -1, "Barn door"},
                        {"pane", TriangleClass::Pane, 0, -1, 0, -1, ""}};
        Nodes.push_back(PieceNode({{Vector3{-12, 0, -12}, {-12, 0, 12}, {12, 0, 12}, {12, 0, -12}}},
                                  static_cast<std::uint32_t>(SurfaceMaterial::Grass)));
        Nodes.push_back(PieceNode({WallAcrossX(0, -8, -1), WallAcrossX(0, 1, 8)},
                                  static_cast<std::uint32_t>(SurfaceMaterial::Stone)));
        Nodes.push_back(PieceNode({WallAcrossX(0, -1, 1)}, 2));
        // Open, the door stands along the wall's line on the far side of the gap.
        Nodes.back()->Next =
            PieceNode({{Vector3{0, 0, 1.05f}, {0, 3, 1.05f}, {2, 3, 1.05f}, {2, 0, 1.05f}}}, 2);
        Nodes.push_back(PieceNode({WallAcrossX(6, -11, -9)},
                                  static_cast<std::uint32_t>(SurfaceMaterial::Glass)));
        for (const auto& node : Nodes) Source.PieceNodes.push_back(node.get());
        Source.Name = "Small";
        Source.SceneObjects = {{"Barrel", Matrix4::Translation({2, 0, -4}), 40}};
        index.Doors = {{2, false, true, 0x5}};
        index.Windows = {3};
        index.Switches = {{{-0.5f, 1.2f, -1.5f}, 0}};
        // A through the door to B costs 6; round the wall's end by C and D costs 10 + 6 + 10.
        LevelMarks& marks = Source.Marks;
        marks.Points.Add(Mark(1, {-3, 0, 0}));
        marks.Points.Add(Mark(2, {3, 0, 0}));
        marks.Points.Add(Mark(3, {-3, 0, 10}));
        marks.Points.Add(Mark(4, {3, 0, 10}));
        marks.Points.EditById(1)->Children.push_back(Mark(10, {-4, 0, 0}));
        marks.Edges = {{1, 2, 0, 0, {1}, {}},
                       {1, 3, 0, 0, {}, {}},
                       {3, 4, 0, 0, {}, {}},
                       {4, 2, 0, 0, {}, {}},
                       {2, 1, 0, 0, {1}, {}}};
    }
};

class LoadedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        m_File = m_Folder.Path() / "Small.w9p";
        ASSERT_EQ(WriteLevelPackage(m_Source.Source, m_File), std::nullopt);
        PackageReader package(m_File);
        std::optional<FileError> error;
        m_Level = Level::LoadFromPackage(package, "Small", 3, {}, &error);
        ASSERT_TRUE(m_Level) << error->Text();
    }

    float PathCost() {
        NavGraph& graph = m_Level->Graph();
        LevelNavHooks hooks(*m_Level);
        graph.SetSearcher(&hooks, NavSearcherSide::Player);
        const CheckPoint* a = m_Level->FindCheckPointById(1);
        const CheckPoint* b = m_Level->FindCheckPointById(2);
        return graph.FindPath(a->Node, b->Node) ? graph.FoundCost() : BlockedCost;
    }

    test::TempFolder m_Folder;
    std::filesystem::path m_File;
    SmallLevel m_Source;
    std::unique_ptr<Level> m_Level;
};

TEST_F(LoadedLevel, KeepsWhatTheIndexAndMarksSay) {
    EXPECT_EQ(m_Level->Name(), "Media.pack\\Small");
    EXPECT_EQ(m_Level->SectorIndex(), 3);
    EXPECT_EQ(m_Level->HalfExtent(), 20);
    ASSERT_EQ(m_Level->Pieces().size(), 4u);
    EXPECT_EQ(m_Level->Pieces()[2].Record.QuestText, "Barn door");
    EXPECT_EQ(m_Level->Geometry().Triangles().size(), 2u + 4 + 2 + 2 + 2);
    EXPECT_EQ(m_Level->CheckPoints().Size(), 4u);
    EXPECT_EQ(m_Level->FindCheckPointById(10)->Position.X, -4);  // an entry point
    EXPECT_EQ(m_Level->Graph().SlotCount(), 6);
    ASSERT_EQ(m_Level->DoorCount(), 1);
    EXPECT_TRUE(m_Level->Door(0).ClosesBehind);
    EXPECT_EQ(m_Level->WallSwitches().size(), 1u);
    ASSERT_EQ(m_Level->SceneObjects().size(), 1u);
    EXPECT_EQ(m_Level->SceneObjects()[0].Name, "Barrel");
    EXPECT_EQ(m_Level->SceneObjects()[0].Placement.Translation(), (Vector3{2, 0, -4}));
    EXPECT_EQ(m_Level->SceneObjects()[0].Health, 40);

    // Triangles carry their piece's material, class and door.
    TraceResult result;
    ASSERT_TRUE(m_Level->TraceSegment({5, 2, 5}, {5, -2, 5}, trace_mask::Ground, 0, result));
    EXPECT_EQ(result.Material, static_cast<int>(SurfaceMaterial::Grass));
    ASSERT_TRUE(m_Level->TraceSegment({-2, 1, 0}, {2, 1, 0}, trace_mask::Ground, 0, result));
    EXPECT_EQ(m_Level->PieceOfTriangle(result.Triangle), &m_Level->Pieces()[2]);
    EXPECT_EQ(result.Triangle->Switch, 0);
    EXPECT_FALSE(m_Level->TraceSegment({5, 1, -10}, {7, 1, -10}, trace_mask::Ground, 0, result));
    EXPECT_TRUE(m_Level->TraceSegment({5, 1, -10}, {7, 1, -10}, trace_mask::Panes, 0, result));
}

TEST_F(LoadedLevel, APieceTakesItsTrianglesOutOfTheGridAndPutsThemBack) {
    TraceResult result;
    ASSERT_TRUE(m_Level->TraceSegment({-2, 1, 3}, {2, 1, 3}, trace_mask::Ground, 0, result));
    LevelMeshGrid grid(*m_Level);
    MeshNode& wall = *m_Level->EditPiece(1).Node;
    EXPECT_FLOAT_EQ(grid.CellSize(), 20.0f / 32);
    wall.DetachFromGrid(grid);
    EXPECT_FALSE(m_Level->TraceSegment({-2, 1, 3}, {2, 1, 3}, trace_mask::Ground, 0, result));
    // Only the wall's own entries went: the floor is still there.
    EXPECT_TRUE(m_Level->TraceSegment({-2, 1, 3}, {-2, -1, 3}, trace_mask::Ground, 0, result));
    wall.RestoreOwnEntries();
    ASSERT_TRUE(m_Level->TraceSegment({-2, 1, 3}, {2, 1, 3}, trace_mask::Ground, 0, result));
    EXPECT_EQ(m_Level->PieceOfTriangle(result.Triangle), &m_Level->Pieces()[1]);
}

TEST_F(LoadedLevel, APathGoesThroughAnOpenOrShutDoorAndRoundALockedOne) {
    BoundingBox walker;
    walker.Set({-0.3f, 0.1f, -0.3f}, {0.3f, 1.8f, 0.3f});
    Vector3 a{-3, 0, 0}, b{3, 0, 0};

    // Shut: the character will open it on the way; walking straight is blocked.
    EXPECT_FLOAT_EQ(PathCost(), 6);
    EXPECT_EQ(NavEdgeCost(m_Level->Geometry(), a, b, walker), BlockedCost);

    std::vector<std::pair<std::int32_t, std::uint32_t>> told;
    m_Level->SetSwitchListener([&](std::int32_t door, std::uint32_t mask) {
        told.push_back({door, mask});
    });
    ASSERT_TRUE(m_Level->ToggleSwitch(0, true, true));
    EXPECT_TRUE(m_Level->Door(0).Open);
    EXPECT_FLOAT_EQ(PathCost(), 6);
    EXPECT_FLOAT_EQ(NavEdgeCost(m_Level->Geometry(), a, b, walker), 6);
    EXPECT_EQ(told, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{0, 0x5}}));

    // Locked but open: still the way. Shut and locked: round the wall, and a character cannot
    // open it, though a switch that moves no character can.
    m_Level->SetDoorLocked(0, true);
    EXPECT_FLOAT_EQ(PathCost(), 6);
    ASSERT_TRUE(m_Level->ToggleSwitch(0, false, false));
    EXPECT_FLOAT_EQ(PathCost(), 26);
    EXPECT_FALSE(m_Level->ToggleSwitch(0, true, true));
    EXPECT_FALSE(m_Level->Door(0).Open);
    m_Level->UnblockDoors();
    EXPECT_FLOAT_EQ(PathCost(), 6);
}

TEST_F(LoadedLevel, ACharacterInTheWayOfAnOpeningDoorStepsOutOfIt) {
    Installed<MonsterRegistry> registry;
    // Open, the leaf lies along z = 1.05 from x = 0 to 2.
    Monster& inWay = registry->Create({1, 0, 1.2f}, "Body", true);
    Monster& aside = registry->Create({1, 0, 2}, "Body", true);
    Monster& moved = registry->Create({1, 0, 0.9f}, "Body", true);
    ASSERT_TRUE(m_Level->ToggleSwitch(0, false, false));  // a switch moves no one
    EXPECT_EQ(inWay.Position(), (Vector3{1, 0, 1.2f}));
    ASSERT_TRUE(m_Level->ToggleSwitch(0, false, false));
    ASSERT_TRUE(m_Level->ToggleSwitch(0, true, true));
    // Each goes to the nearer side, its half diagonal and a centimetre off the leaf.
    float reach = inWay.CollisionSize() / 2;
    ASSERT_GE(reach, DoorClearance);
    ASSERT_LT(reach, 0.8f);
    EXPECT_NEAR(inWay.Position().Z, 1.05f + reach + 0.01f, 1e-5f);
    EXPECT_NEAR(moved.Position().Z, 1.05f - reach - 0.01f, 1e-5f);
    EXPECT_EQ(inWay.Position().X, 1);
    EXPECT_EQ(aside.Position(), (Vector3{1, 0, 2}));
}

TEST_F(LoadedLevel, AWallSwitchWorksItsDoorAndTheLightMapsSeeTheDoorsState) {
    ASSERT_EQ(m_Level->SwitchStates().size(), 1u);
    EXPECT_EQ(m_Level->SwitchStates()[0], 0);
    EXPECT_EQ(m_Level->SwitchLightMasks()[0], 0x5u);
    ASSERT_TRUE(m_Level->ActivateWallSwitch(0, true));
    EXPECT_TRUE(m_Level->Door(0).Open);
    EXPECT_EQ(m_Level->SwitchStates()[0], 1);
    TraceResult result;
    EXPECT_FALSE(m_Level->TraceSegment({-2, 1, 0}, {2, 1, 0}, trace_mask::Ground, 0, result));
    ASSERT_TRUE(m_Level->ActivateWallSwitch(0, true));
    EXPECT_EQ(m_Level->SwitchStates()[0], 0);
    // A shut, locked door does not answer its switch; a switch that is not there does nothing.
    m_Level->SetDoorLocked(0, true);
    EXPECT_FALSE(m_Level->ActivateWallSwitch(0, true));
    EXPECT_FALSE(m_Level->Door(0).Open);
    EXPECT_FALSE(m_Level->ActivateWallSwitch(1, true));
    EXPECT_FALSE(m_Level->ActivateWallSwitch(-1, true));
}

TEST_F(LoadedLevel, DoorsAndPanesComeBackAsSaved) {
    std::vector<DoorState> shut = m_Level->SaveDoorStates();
    m_Level->ToggleSwitch(0, false, false);
    m_Level->SetDoorLocked(0, true);
    std::vector<DoorState> open = m_Level->SaveDoorStates();
    EXPECT_EQ(open, (std::vector<DoorState>{{true, true}}));

    EXPECT_FALSE(m_Level->HitPanes(3, BulletPaneDamage));
    EXPECT_TRUE(m_Level->HitPanes(3, BulletPaneDamage));  // 1.4 in all
    EXPECT_TRUE(m_Level->IsPaneBroken(3));
    TraceResult result;
    EXPECT_FALSE(m_Level->TraceSegment({5, 1, -10}, {7, 1, -10}, trace_mask::Panes, 0, result));
    std::vector<std::uint8_t> panes = m_Level->SavePaneStates();

    ASSERT_TRUE(m_Level->RestoreDoorStates(shut));
    EXPECT_FALSE(m_Level->Door(0).Open);
    EXPECT_TRUE(m_Level->TraceSegment({-2, 1, 0}, {2, 1, 0}, trace_mask::Ground, 0, result));
    ASSERT_TRUE(m_Level->RestorePaneStates({0}));
    EXPECT_TRUE(m_Level->TraceSegment({5, 1, -10}, {7, 1, -10}, trace_mask::Panes, 0, result));
    ASSERT_TRUE(m_Level->RestoreDoorStates(open));
    EXPECT_TRUE(m_Level->Door(0).Open && m_Level->Door(0).Locked);
    ASSERT_TRUE(m_Level->RestorePaneStates(panes));
    EXPECT_TRUE(m_Level->IsPaneBroken(3));
    EXPECT_FALSE(m_Level->RestoreDoorStates({}));  // the wrong length changes nothing

    // A blast gives max(0, 2 - 0.25 x the distance from the pane's middle).
    ASSERT_TRUE(m_Level->RestorePaneStates({0}));
    EXPECT_FALSE(m_Level->ApplyBlast(3, {6, 1.5f, -18.5f}));  // 8.5 m: nothing
    EXPECT_FALSE(m_Level->ApplyBlast(3, {6, 1.5f, -16.4f}));  // 6.4 m: 0.4
    EXPECT_TRUE(m_Level->ApplyBlast(3, {6, 1.5f, -14}));      // 4 m: 1 more, 1.4 in all
}

TEST(SmallCovers, CoversThatASaveListsArePassedOverToTheNextBlock) {
    struct Case {
        std::string_view Text;
        bool Read;
        std::string_view Next;
    };
    for (Case c : {Case{"SmallCovers MaxID 0 SCType 0 Count 0 m_Objects", true, "m_Objects"},
                   Case{"SmallCovers MaxID 4 SCType 1 Count 2 Cover 1 2 3 Cover 4 5 6 m_Objects",
                        true, "m_Objects"},
                   Case{"SmallCovers Count 2 Cover 1 2 3", false, ""},
                   Case{"MaxID 0 Count 0 m_Objects", false, ""}}) {
        TextReader reader = TextReader::OverMemory(c.Text, "save");
        EXPECT_EQ(ReadSmallCovers(reader), c.Read) << c.Text;
        if (c.Read) {
            EXPECT_TRUE(reader.TestKeyword(c.Next)) << c.Text;
        }
    }
}

TEST_F(LoadedLevel, TheLevelBlockBringsDoorsPanesAndSceneObjectsBack) {
    auto write = [](const Level& level) {
        TextStream stream = TextStream::Deferred();
        WriteLevelSectorState(level, stream);
        WriteSmallCovers(stream);
        return std::string(stream.Text());
    };
    auto read = [](const std::string& text, Level& level) {
        TextReader reader = TextReader::OverMemory(text, "save");
        std::optional<LevelBlockWorld> world = ReadLevelBlockWorld(reader);
        EXPECT_TRUE(world);
        if (!world) return false;
        EXPECT_EQ(world->Name, "Media.pack\\Small");
        EXPECT_EQ(world->Sector, 3);
        return ReadLevelState(reader, level) && ReadSmallCovers(reader);
    };
    m_Level->ToggleSwitch(0, false, false);
    m_Level->SetDoorLocked(0, true);
    EXPECT_FALSE(m_Level->HitPanes(3, 0.4f));
    m_Level->LoadSceneObject(12, "barrel.act", Matrix4::Translation({2, 0, -4}), 40).State =
        SceneObject::CarState;
    std::string saved = write(*m_Level);

    PackageReader package(m_File);
    std::unique_ptr<Level> fresh = Level::LoadFromPackage(package, "Small", 3);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(read(saved, *fresh));
    EXPECT_TRUE(fresh->Door(0).Open);
    EXPECT_TRUE(fresh->Door(0).Locked);
    TraceResult result;
    EXPECT_FALSE(fresh->TraceSegment({-2, 1, 0}, {2, 1, 0}, trace_mask::Ground, 0, result));
    // The pane kept its 0.4: 0.6 more breaks it.
    EXPECT_FALSE(fresh->IsPaneBroken(3));
    EXPECT_TRUE(fresh->TraceSegment({5, 1, -10}, {7, 1, -10}, trace_mask::Panes, 0, result));
    EXPECT_TRUE(fresh->HitPanes(3, 0.6f));
    ASSERT_EQ(fresh->SceneObjectList().size(), 1u);
    const SceneObject* barrel = fresh->FindSceneObject(12);
    ASSERT_TRUE(barrel);
    EXPECT_EQ(barrel->File(), "barrel.act");
    EXPECT_EQ(barrel->State, SceneObject::CarState);
    EXPECT_FLOAT_EQ(barrel->Health, 40);
    EXPECT_EQ(barrel->Position, (Vector3{2, 0, -4}));

    // Back into a level that has them otherwise: the door opens and locks again, the glass is
    // gone, and the saved objects take the place of those standing.
    std::string broken = write(*fresh);
    fresh->ToggleSwitch(0, false, false);
    fresh->SetDoorLocked(0, false);
    ASSERT_TRUE(fresh->SetPaneState(0, 0, false));
    ASSERT_TRUE(read(broken, *fresh));
    EXPECT_TRUE(fresh->Door(0).Open && fresh->Door(0).Locked);
    EXPECT_TRUE(fresh->IsPaneBroken(3));
    EXPECT_FALSE(fresh->TraceSegment({5, 1, -10}, {7, 1, -10}, trace_mask::Panes, 0, result));
    EXPECT_EQ(fresh->SceneObjectList().size(), 1u);

    // A block cut off among its objects does not fit; one without a level names none.
    std::string cut = saved.substr(0, saved.rfind("Object"));
    TextReader reader = TextReader::OverMemory(cut, "save");
    ASSERT_TRUE(ReadLevelBlockWorld(reader));
    EXPECT_FALSE(ReadLevelState(reader, *fresh));
    TextReader empty = TextReader::OverMemory("Cursor", "save");
    EXPECT_FALSE(ReadLevelBlockWorld(empty));
}

TEST(DoorBoxes, ACharacterInsideGoesOutTheShortestWay) {
    BoundingBox box;
    box.Set({0, 0, -1}, {0.2f, 3, 1});
    EXPECT_EQ(PushOutOfBox(box, {0.05f, 0, 0.5f}, 0.3f), (Vector3{-0.3f, 0, 0.5f}));
    EXPECT_EQ(PushOutOfBox(box, {0.15f, 1, 0.5f}, 0.3f), (Vector3{0.5f, 1, 0.5f}));
    EXPECT_EQ(PushOutOfBox(box, {0.1f, 1, 0.95f}, 0.3f), (Vector3{0.1f, 1, 1.3f}));
    EXPECT_EQ(PushOutOfBox(box, {2, 0, 0}, 0.3f), (Vector3{2, 0, 0}));  // outside: stays
}

TEST(LevelPackage, AMissingOrDamagedPackageIsRefusedWithAMessage) {
    test::TempFolder folder;
    std::optional<FileError> error;
    PackageReader missing(folder.Path() / "None.w9p");
    EXPECT_FALSE(Level::LoadFromPackage(missing, "None", 0, {}, &error));
    ASSERT_TRUE(error);

    // An index whose door names a piece that is not there.
    SmallLevel source;
    std::filesystem::path file = folder.Path() / "Bad.w9p";
    source.Source.Index.Doors.push_back({7, false, false, 0});
    ASSERT_EQ(WriteLevelPackage(source.Source, file), std::nullopt);
    source.Source.Index.Doors.pop_back();
    PackageReader package(file);
    EXPECT_FALSE(Level::LoadFromPackage(package, "Bad", 0, {}, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->What.find("door"), std::string::npos) << error->Text();

    // Cut-off and bit-flipped copies of the package's data file load or are refused, safely.
    std::filesystem::path good = folder.Path() / "Good.w9p";
    ASSERT_EQ(WriteLevelPackage(source.Source, good), std::nullopt);
    std::ifstream in(good, std::ios::binary);
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::path copy = folder.Path() / "Copy.w9p";
    std::filesystem::copy_file(folder.Path() / "Good.w9i", folder.Path() / "Copy.w9i");
    int refused = 0;
    test::DamageOptions options;
    options.MaxCuts = 40;
    options.FlippedCopies = 60;
    test::FeedDamagedCopies(
        bytes,
        [&](std::span<const std::uint8_t> damaged) {
            std::ofstream(copy, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(damaged.data()), damaged.size());
            PackageReader package(copy);
            std::optional<FileError> why;
            bool loaded = Level::LoadFromPackage(package, "Copy", 0, {}, &why) != nullptr;
            if (!loaded) {
                ++refused;
                EXPECT_TRUE(why && !why->What.empty());
            }
            return loaded;
        },
        options);
    EXPECT_GT(refused, 30);
}

TEST(LoadedLevelList, KeepsLevelsByNameAndForgetsTheCurrentOne) {
    test::TempFolder folder;
    folder.InstallGameFolder();
    SmallLevel source;
    std::filesystem::create_directories(folder.Path() / "Media.pack");
    ASSERT_EQ(WriteLevelPackage(source.Source, folder.Path() / "Media.pack" / "Farm.w9p"),
              std::nullopt);
    EXPECT_FALSE(IsLevelLoaded());  // nothing installed
    Installed<LoadedLevels> levels;
    ActivateLevel("Media.pack\\Farm", 4);
    ASSERT_TRUE(IsLevelLoaded());
    Level* farm = CurrentLevel();
    EXPECT_EQ(farm->SectorIndex(), 4);
    MaterialMap materials;
    materials.Add("Barn_Wood", SurfaceMaterial::Wood);
    farm->SetMaterials(std::move(materials), {});
    EXPECT_EQ(SurfaceMaterialOf("BARN_wood"), SurfaceMaterial::Wood);
    EXPECT_EQ(SurfaceMaterialOf("hay"), SurfaceMaterial::Unknown);
    TellLevelDayPeriod(9);
    EXPECT_EQ(farm->DayPeriod(), 9);

    ForgetCurrentLevel();
    EXPECT_FALSE(IsLevelLoaded());
    ActivateLevel("MEDIA.PACK\\farm", 5);  // the kept level again, in any letter case
    EXPECT_EQ(CurrentLevel(), farm);
    EXPECT_EQ(farm->SectorIndex(), 5);

    ActivateLevel("Media.pack\\Nowhere", 6);  // no such package: no level
    EXPECT_FALSE(IsLevelLoaded());
    EXPECT_EQ(levels->Size(), 0u);
    EXPECT_EQ(SurfaceMaterialOf("BARN_wood"), SurfaceMaterial::Unknown);
    DestroyLoadedLevels();
}

}  // namespace
}  // namespace w9
