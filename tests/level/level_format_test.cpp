// The level's text entries: what the readers refuse, what the writers give back, and the
// material tables.
#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/format/level_index.h"
#include "level/materials/surface_material.h"
#include "level/nav/check_point_io.h"

namespace w9 {
namespace {

TEST(LevelIndexText, RefusesWhatMakesNoSenseAndNamesTheLine) {
    struct Case {
        const char* Text;
        const char* Says;
        int Line;
    };
    const Case cases[] = {
        {"Height 3\n", "no HalfExtent", 2},  // found at the end
        {"HalfExtent 150\n", "half extent", 1},
        {"HalfExtent 50\nPiece \"a\" 12 0 -1 0 -1 \"\"\n", "class", 2},
        {"HalfExtent 50\nPiece \"a\" 0 0 -1 0 -1 \"\"\nDoor 1 0 0 0\n", "door", 3},
        {"HalfExtent 50\nWindow 0\n", "window", 2},
        {"HalfExtent 50\nSwitch 1 2 3 0\n", "switch", 2},
        {"HalfExtent 50\n\nRoof 3\n", "unknown word \"Roof\"", 3},
        {"HalfExtent 50\nPiece \"a\" 0 0 2147483647 0 -1 \"\"\n", "building or group", 2},
        {"HalfExtent 50\nPiece \"a\" 0 0 -1 0 100000000 \"\"\n", "building or group", 2},
        {"HalfExtent 50\nPiece \"a\" 0 0 -2 0 -1 \"\"\n", "building or group", 2},
        {"HalfExtent 50\nRoom 0 2147483647 0 0 0 1 1 1\n", "a room needs", 2},
    };
    for (const Case& c : cases) {
        TextReader reader = TextReader::OverMemory(c.Text, "Level.");
        LevelIndex index;
        std::optional<FileError> error = ReadLevelIndex(reader, index);
        ASSERT_TRUE(error) << c.Text;
        EXPECT_NE(error->What.find(c.Says), std::string::npos) << error->What;
        EXPECT_EQ(reader.Line(), c.Line) << c.Text;
    }
}

TEST(LevelMarksText, RefusesEdgesToUnknownPointsAndRepeatedIds) {
    const char* bad[] = {
        "Point 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nEdge 1 2 0 0 0 0\n",
        "Point 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nPoint 1 1 0 0 0 0 0 0 0 0 0 0 0 0\n",
        "Point 1 0 0 0 0 0 0 0 0 0 0 0 0 1\n",  // an entry point announced, none follows
        "Point 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nEdge 1 1 0 0 999999 0\n",
    };
    for (const char* text : bad) {
        TextReader reader = TextReader::OverMemory(text, "MARKS.CP");
        LevelMarks marks;
        EXPECT_TRUE(ReadLevelMarks(reader, marks)) << text;
    }
}

TEST(LevelMarksText, WhatIsWrittenReadsBack) {
    LevelMarks marks;
    auto point = std::make_unique<CheckPoint>();
    point->Id = 4;
    point->Position = {1.5f, 0.25f, -3};
    point->Axis[0] = {0.6f, 0, 0.8f};
    point->Axis[1] = {-0.8f, 0, 0.6f};
    point->Flags[1] = 1;
    point->Room = 2;
    auto child = std::make_unique<CheckPoint>();
    child->Id = 40;
    child->Position = {1, 0, -4};
    point->Children.push_back(std::move(child));
    marks.Points.Add(std::move(point));
    auto other = std::make_unique<CheckPoint>();
    other->Id = 5;
    marks.Points.Add(std::move(other));
    marks.Edges = {{4, 5, 2.5f, 1u << 28, {1, -2}, {{0.5f, 0, 0.5f}}}};

    TextReader reader = TextReader::OverMemory(WriteLevelMarks(marks), "MARKS.CP");
    LevelMarks back;
    ASSERT_EQ(ReadLevelMarks(reader, back), std::nullopt);
    ASSERT_EQ(back.Points.Size(), 2u);
    const CheckPoint& p = *back.Points.Points()[0];
    EXPECT_EQ(p.Position, (Vector3{1.5f, 0.25f, -3}));
    EXPECT_EQ(p.Axis[1], (Vector3{-0.8f, 0, 0.6f}));
    EXPECT_EQ(p.Flags[1], 1);
    EXPECT_EQ(p.Room, 2);
    EXPECT_EQ(back.Points.FindById(40)->Position, (Vector3{1, 0, -4}));
    ASSERT_EQ(back.Edges.size(), 1u);
    EXPECT_EQ(back.Edges[0].Flags, 1u << 28);
    EXPECT_EQ(back.Edges[0].Switches, (std::vector<std::int32_t>{1, -2}));
    EXPECT_EQ(back.Edges[0].WayPoints, (std::vector<Vector3>{{0.5f, 0, 0.5f}}));
}

TEST(SurfaceMaterials, MapsTexturesInAnyCaseAndReadsDescriptions) {
    TextReader map = TextReader::OverMemory("wall_brick.tga Stone\nGLASS01 glass\nmud Slime\n");
    MaterialMap materials;
    materials.Read(map);
    EXPECT_EQ(materials.Find("WALL_BRICK.TGA"), SurfaceMaterial::Stone);
    EXPECT_EQ(materials.Find("glass01"), SurfaceMaterial::Glass);
    EXPECT_EQ(materials.Find("mud"), SurfaceMaterial::Unknown);
    EXPECT_EQ(materials.Find("none"), SurfaceMaterial::Unknown);
    EXPECT_EQ(SurfaceMaterialName(SurfaceMaterial::Leaves), "Leaves");

    TextReader descs = TextReader::OverMemory(
        "Glass { RicochetAngle 0.2 DecCoeff 0.1 Breakable 1 Impact \"glass_hole\" }\n"
        "Nothing { DecCoeff 9 }\nMetal { RicochetAngle 0.6 }\n");
    MatDescTable table;
    table.Read(descs);
    EXPECT_FLOAT_EQ(table.Get(SurfaceMaterial::Glass).RicochetAngle, 0.2f);
    EXPECT_FLOAT_EQ(table.Get(SurfaceMaterial::Glass).DecCoeff, 0.1f);
    EXPECT_TRUE(table.IsBreakable(static_cast<int>(SurfaceMaterial::Glass)));
    EXPECT_EQ(table.Get(SurfaceMaterial::Glass).ImpactTextures,
              std::vector<std::string>{"glass_hole"});
    EXPECT_FLOAT_EQ(table.Get(SurfaceMaterial::Metal).RicochetAngle, 0.6f);
    EXPECT_FLOAT_EQ(table.Get(SurfaceMaterial::Unknown).DecCoeff, 1);  // the unknown block
    EXPECT_FALSE(table.IsBreakable(-1));
}

TEST(CheckPointSaves, LevelPointsGoByIdAndOwnedOnesWhole) {
    CheckPointSet level;
    auto mark = std::make_unique<CheckPoint>();
    mark->Id = 12;
    const CheckPoint* levelPoint = &level.Add(std::move(mark));

    std::vector<CheckPointRef> list(2);
    list[0].Level = levelPoint;
    list[1].Owned = std::make_unique<CheckPoint>();
    list[1].Owned->Position = {1, 2, 3};
    list[1].Owned->Room = 4;
    list[1].Owned->Children.push_back(std::make_unique<CheckPoint>());
    list[1].Owned->Children[0]->Position = {5, 6, 7};
    TextStream stream = TextStream::Deferred();
    WriteCheckPointList(stream, list);

    TextReader reader = TextReader::OverMemory(std::string(stream.Text()), "save");
    std::vector<CheckPointRef> back;
    ASSERT_EQ(ReadCheckPointList(reader, level, back), std::nullopt);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Get(), levelPoint);
    ASSERT_TRUE(back[1].Owned);
    EXPECT_EQ(back[1].Owned->Position, (Vector3{1, 2, 3}));
    EXPECT_EQ(back[1].Owned->Room, 4);
    ASSERT_EQ(back[1].Owned->Children.size(), 1u);
    EXPECT_EQ(back[1].Owned->Children[0]->Position, (Vector3{5, 6, 7}));

    for (const char* bad : {"12", "13 -2", "-1 0 0 0 0 0 0 0 0 0 0 0 0 0 -2"}) {
        TextReader damaged = TextReader::OverMemory(bad, "save");
        EXPECT_TRUE(ReadCheckPointList(damaged, level, back)) << bad;
    }
}

}  // namespace
}  // namespace w9
