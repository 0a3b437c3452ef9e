// Traces, sweeps and box queries of the cell grid against a brute-force look at every triangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level_test_scenes.h"

namespace w9 {
namespace {

float Uniform(Random& random, float low, float high) { return low + (high - low) * random.Unit(); }

Vector3 RandomPoint(Random& random, float reach) {
    return {Uniform(random, -reach, reach), Uniform(random, -5, 15),
            Uniform(random, -reach, reach)};
}

// The nearest crossing among all triangles, or 2 for none, and the lowest id crossing there.
struct Nearest {
    float Fraction = 2;
    std::int32_t Triangle = -1;
    int Ties = 0;  // further triangles crossing at the same fraction
};
Nearest BruteForceNearest(const LevelGeometry& geometry, const Vector3& start, const Vector3& end) {
    Nearest best;
    for (const CollisionTriangle& triangle : geometry.Triangles()) {
        float t;
        if (!triangle.IntersectSegment(start, end - start, t) || t > best.Fraction) continue;
        if (t == best.Fraction) {
            ++best.Ties;
            continue;
        }
        best = {t, triangle.Id, 0};
    }
    return best;
}

TEST(LevelTrace, AgreesWithEveryTriangleTestedOnRandomSegments) {
    Random random(7);
    LevelGeometry geometry;
    geometry.Reset(50);
    // Small and large triangles, some reaching beyond the grid.
    for (int i = 0; i < 600; ++i) {
        Vector3 a = RandomPoint(random, 70);
        float size = i % 10 == 0 ? 30.0f : 3.0f;
        Vector3 b = a + Vector3{Uniform(random, -size, size), Uniform(random, -size, size),
                                Uniform(random, -size, size)};
        Vector3 c = a + Vector3{Uniform(random, -size, size), Uniform(random, -size, size),
                                Uniform(random, -size, size)};
        geometry.AddTriangle(MakeCollisionTriangle(a, b, c));
    }
    test::AddFloor(geometry, 0, 60, -1);
    geometry.Build();

    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        Vector3 start = RandomPoint(random, i % 3 == 0 ? 120.0f : 55.0f);
        Vector3 end = RandomPoint(random, 55);
        switch (i % 6) {
            case 1: end = {start.X + Uniform(random, -90, 90), start.Y, start.Z}; break;
            case 2: end = {start.X, start.Y, start.Z + Uniform(random, -90, 90)}; break;
            case 3: end = {start.X, start.Y - 30, start.Z}; break;  // straight down
            case 4: end = start + (end - start) * 0.05f; break;     // short
            default: break;
        }
        TraceResult result;
        bool hit = geometry.TraceSegment(start, end, trace_mask::Ground, trace_mode::None, result);
        Nearest expected = BruteForceNearest(geometry, start, end);
        ASSERT_EQ(hit, expected.Fraction <= 1) << "segment " << i;
        if (!hit) continue;
        ++hits;
        // To the bit: the grid screens four triangles at a time but must reach the same sums.
        ASSERT_EQ(result.Fraction, expected.Fraction) << "segment " << i;
        if (expected.Ties == 0) {
            ASSERT_EQ(result.Triangle->Id, expected.Triangle) << "segment " << i;
        }
        float t;
        ASSERT_TRUE(result.Triangle->IntersectSegment(start, end - start, t));
        EXPECT_EQ(t, result.Fraction);
    }
    EXPECT_GT(hits, 1000);  // the test must exercise hits, not only misses
}

// Triangles of every class in pieces of their own, some pieces switched off or cut away, and a
// floor of flat quads whose diagonals give ties.
LevelGeometry MixedScene(Random& random) {
    LevelGeometry geometry;
    geometry.Reset(50);
    const TriangleClass classes[] = {TriangleClass::Solid,      TriangleClass{3},
                                     TriangleClass::SeeThrough, TriangleClass{7},
                                     TriangleClass::Pane,       TriangleClass::PassThrough};
    for (int i = 0; i < 800; ++i) {
        Vector3 a = RandomPoint(random, 70);
        float size = i % 10 == 0 ? 30.0f : 3.0f;
        CollisionTriangle t = MakeCollisionTriangle(
            a,
            a + Vector3{Uniform(random, -size, size), Uniform(random, -size, size),
                        Uniform(random, -size, size)},
            a + Vector3{Uniform(random, -size, size), Uniform(random, -size, size),
                        Uniform(random, -size, size)});
        t.Class = classes[i % std::size(classes)];
        t.Piece = i % 40;
        geometry.AddTriangle(t);
    }
    for (int i = -6; i < 6; ++i)
        for (int j = -6; j < 6; ++j) {
            float x = 10.0f * i, z = 10.0f * j;
            test::AddQuad(geometry, {x, 0, z}, {x, 0, z + 10}, {x + 10, 0, z + 10}, {x + 10, 0, z},
                          TriangleClass::Solid, 40);
        }
    geometry.Build();
    for (int piece = 0; piece < 40; piece += 7) geometry.SetPieceActive(piece, false);
    for (int piece = 3; piece < 40; piece += 5) geometry.SetPieceCutAway(piece, true);
    return geometry;
}

// The count of segments, random and ground probes on the floor's diagonals, whose trace differs
// in any field from the walk through the cells, over masks of every class.
int DifferFromCells(const LevelGeometry& geometry, Random& random) {
    const std::uint32_t masks[] = {trace_mask::Ground,
                                   trace_mask::LevelOnly,
                                   trace_mask::Sweep,
                                   trace_mask::CameraBlockers,
                                   trace_mask::Panes,
                                   trace_mask::PassThrough | trace_mask::SkipCutAway,
                                   trace_mask::Ground | trace_mask::SkipCutAway};
    int differing = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector3 start = RandomPoint(random, i % 3 == 0 ? 120.0f : 55.0f);
        Vector3 end = RandomPoint(random, 55);
        if (i % 4 == 0) {  // down a diagonal of a floor quad, where two triangles meet
            float x = std::floor(Uniform(random, -60, 60) / 10) * 10, along = random.Unit() * 10;
            start = {x + along, 20, std::floor(Uniform(random, -60, 60) / 10) * 10 + along};
            end = start - Vector3{0, 40, 0};
        }
        std::uint32_t mask = masks[i % std::size(masks)];
        TraceResult tree, cells;
        bool hit = geometry.TraceSegment(start, end, mask, trace_mode::None, tree);
        bool cellHit = geometry.TraceSegmentByCells(start, end, mask, trace_mode::None, cells);
        if (hit != cellHit || tree.Fraction != cells.Fraction || tree.Triangle != cells.Triangle ||
            tree.Point != cells.Point || tree.Piece != cells.Piece)
            ++differing;
    }
    return differing;
}

TEST(LevelTrace, TheTreeAnswersAsTheCellsWhateverTheMaskAndTies) {
    Random random(9);
    LevelGeometry geometry = MixedScene(random);
    EXPECT_EQ(DifferFromCells(geometry, random), 0);

    // A triangle left in only some of its cells, and another's put into a foreign entry: the
    // cells alone know where such triangles are.
    for (int z = 0; z < CellsPerSide; ++z)
        for (int x = 0; x < CellsPerSide / 2; ++x)
            for (int i = 0; i < geometry.ListSize(x, z, 0); ++i) {
                std::int32_t id = geometry.EntryAt(x, z, 0, i);
                if (id < 0 || geometry.TriangleById(id)->Piece != 40) continue;
                geometry.ClearEntry(x, z, 0, i);
                geometry.RestoreEntry(LevelGeometry::SlotId(x, z, 0, i), id);
                if ((x + z) % 3 == 0) geometry.ClearEntry(x, z, 0, i);
            }
    ASSERT_GT(geometry.ListSize(40, 40, 0), 0);
    geometry.RestoreEntry(LevelGeometry::SlotId(40, 40, 0, 0), 0);
    EXPECT_EQ(DifferFromCells(geometry, random), 0);
}

TEST(LevelTrace, CollectsWhatEveryTriangleTestedFinds) {
    Random random(4);
    LevelGeometry geometry = MixedScene(random);
    for (int i = 0; i < 500; ++i) {
        Vector3 start = RandomPoint(random, 80), end = RandomPoint(random, 80);
        std::uint32_t mask = i % 2 ? trace_mask::LevelOnly : trace_mask::Panes;
        std::vector<SegmentHit> hits;
        geometry.CollectSegmentHits(start, end, mask, hits);
        std::vector<std::int32_t> expected;
        for (const CollisionTriangle& triangle : geometry.Triangles()) {
            float t;
            if ((triangle.ClassBit() & mask) && geometry.IsPieceActive(triangle.Piece) &&
                triangle.IntersectSegment(start, end - start, t))
                expected.push_back(triangle.Id);
        }
        std::vector<std::int32_t> found;
        for (const SegmentHit& hit : hits) found.push_back(hit.Triangle->Id);
        std::sort(expected.begin(), expected.end());
        std::vector<std::int32_t> sorted = found;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, expected) << "segment " << i;
        for (std::size_t k = 1; k < hits.size(); ++k)
            ASSERT_LE(hits[k - 1].Distance, hits[k].Distance);
    }
}

TEST(LevelTrace, ClearedEntriesAreSkippedUntilRestored) {
    LevelGeometry geometry;
    geometry.Reset(20);
    test::AddFloor(geometry, 0, 15, 0);
    // Many small quads, so that their entries fill several blocks of a list.
    for (int i = 0; i < 12; ++i)
        test::AddWallAcrossX(geometry, 0.5f * i - 3, -2, 2, TriangleClass::Solid, 1 + i);
    geometry.Build();
    const Vector3 from{9, 1, 0.5f}, to{-9, 1, 0.5f};
    TraceResult before;
    ASSERT_TRUE(geometry.TraceSegment(from, to, trace_mask::Ground, trace_mode::None, before));
    ASSERT_EQ(before.Piece, 12);  // the wall at x = 2.5, met first

    // Take the first wall's triangles out of every list, as a moving mesh does.
    struct Taken {
        std::int32_t Slot, Triangle;
    };
    std::vector<Taken> taken;
    for (int z = 0; z < CellsPerSide; ++z)
        for (int x = 0; x < CellsPerSide; ++x)
            for (int i = 0; i < geometry.ListSize(x, z, 0); ++i) {
                std::int32_t id = geometry.EntryAt(x, z, 0, i);
                if (id < 0 || geometry.TriangleById(id)->Piece != 12) continue;
                taken.push_back({LevelGeometry::SlotId(x, z, 0, i), id});
                geometry.ClearEntry(x, z, 0, i);
            }
    ASSERT_FALSE(taken.empty());
    TraceResult without;
    ASSERT_TRUE(geometry.TraceSegment(from, to, trace_mask::Ground, trace_mode::None, without));
    EXPECT_EQ(without.Piece, 11);

    for (const Taken& t : taken) geometry.RestoreEntry(t.Slot, t.Triangle);
    TraceResult after;
    ASSERT_TRUE(geometry.TraceSegment(from, to, trace_mask::Ground, trace_mode::None, after));
    EXPECT_EQ(after.Triangle, before.Triangle);
    EXPECT_EQ(after.Fraction, before.Fraction);
}

TEST(LevelTrace, CollectsEveryCrossingNearestFirst) {
    LevelGeometry geometry;
    geometry.Reset(20);
    for (int i = 0; i < 5; ++i)
        test::AddWallAcrossX(geometry, 2.0f * i - 3.5f, -1, 1, TriangleClass::Solid, i);
    geometry.Build();
    std::vector<SegmentHit> hits;
    geometry.CollectSegmentHits({10, 1, 0.3f}, {-10, 1, 0.3f}, trace_mask::Ground, hits);
    ASSERT_EQ(hits.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // walls at 4.5, 2.5, 0.5, -1.5, -3.5: 5.5, 7.5, ... from x = 10
        EXPECT_NEAR(hits[i].Distance, 5.5f + 2 * i, 1e-4f);
        EXPECT_EQ(hits[i].Triangle->Piece, 4 - i);
    }
}

// A row along x at z = 0: fence at 2, pane at 4, character at 6 (box), scene object at 7, wall
// at 8. Each case traces from x = 0 to x = 10 at height 1.
class MaskModeTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_Geometry.Reset(20);
        test::AddWallAcrossX(m_Geometry, 2, -1, 1, TriangleClass::SeeThrough, 0);
        test::AddWallAcrossX(m_Geometry, 4, -1, 1, TriangleClass::Pane, 1);
        test::AddWallAcrossX(m_Geometry, 8, -1, 1, TriangleClass::Solid, 2);
        m_Geometry.Build();
        TraceModel character;
        character.Box.Set({5.7f, 0, -0.3f}, {6.3f, 1.8f, 0.3f});
        character.ObjectFlags = trace_mode::Characters;
        m_Character = m_Geometry.AddModel(character);
        TraceModel object;
        object.Box.Set({6.8f, 0, -0.5f}, {7.2f, 2, 0.5f});
        object.ObjectFlags = trace_mode::SceneObjects;
        m_Object = m_Geometry.AddModel(object);
    }

    LevelGeometry m_Geometry;
    std::int32_t m_Character = -1;
    std::int32_t m_Object = -1;
};

TEST_F(MaskModeTable, EachMaskAndModeStopsAtWhatItSelects) {
    struct Case {
        std::uint32_t Mask;
        std::int32_t Mode;
        float HitX;  // 0 = no hit
        bool Model;
    };
    const Case cases[] = {
        {159, 0, 8, false},     // ground and sight: solid only
        {0x1FBF, 3, 2, false},  // shot through everything: the fence first
        {0x13BF, 2, 2, false},  // level only
        {0x100, 0, 4, false},   // panes alone
        {0x20, 0, 2, false},    // see-through alone
        {0x49F, 2, 7, true},    // sight: bodies are passed, scene objects are not
        {0x49F, 1, 6, true},    // the same with characters
        {0x49F, 0, 8, false},   // models bit without a mode: no models
        {0x10C9F, 3, 6, true},  // fine shots: the character, by box without a mesh
        {0x41F, -1, 6, true},   // every model
        {0x8000, 0, 8, false},  // camera blockers
        {0x400, 4, 0, false},   // ground objects only: none here
        {0, 3, 0, false},       // nothing selected
    };
    for (const Case& c : cases) {
        TraceResult result;
        bool hit = m_Geometry.TraceSegment({0, 1, 0}, {10, 1, 0}, c.Mask, c.Mode, result);
        SCOPED_TRACE(::testing::Message() << "mask " << c.Mask << " mode " << c.Mode);
        ASSERT_EQ(hit, c.HitX != 0);
        if (!hit) continue;
        EXPECT_NEAR(result.Point.X, c.HitX - (c.Model ? 0.3f : 0.0f) + (c.HitX == 7 ? 0.1f : 0),
                    1e-4f);
        EXPECT_EQ(result.Model >= 0, c.Model);
        EXPECT_EQ(result.Triangle != nullptr, !c.Model);
    }
}

TEST_F(MaskModeTable, SkipsTheShootersOwnBoxHiddenModelsAndCutAwayPieces) {
    TraceResult result;
    // From inside the character's box: the box is passed, the scene object is hit.
    ASSERT_TRUE(m_Geometry.TraceSegment({6, 1, 0}, {10, 1, 0}, 0x41F, -1, result));
    EXPECT_EQ(result.Model, m_Object);

    m_Geometry.FindModel(m_Character)->Hittable = false;
    ASSERT_TRUE(m_Geometry.TraceSegment({5, 1, 0}, {10, 1, 0}, 0x41F, 1, result));
    EXPECT_EQ(result.Piece, 2);

    m_Geometry.SetPieceCutAway(2, true);
    EXPECT_FALSE(m_Geometry.TraceSegment({5, 1, 0}, {10, 1, 0}, 0x4001F, 0, result));
    EXPECT_TRUE(m_Geometry.TraceSegment({5, 1, 0}, {10, 1, 0}, 0x1F, 0, result));
    m_Geometry.SetPieceActive(2, false);
    EXPECT_FALSE(m_Geometry.TraceSegment({5, 1, 0}, {10, 1, 0}, 0x1F, 0, result));
}

TEST_F(MaskModeTable, ModelsFollowTheirBoxAcrossCells) {
    BoundingBox moved;
    moved.Set({-12.3f, 0, 5.7f}, {-11.7f, 1.8f, 6.3f});
    m_Geometry.UpdateModelBox(m_Character, moved);
    CellRect cells = m_Geometry.ModelCells(m_Character);
    EXPECT_EQ(cells.FirstX, m_Geometry.CellIndex(-12.3f));
    EXPECT_EQ(cells.LastZ, m_Geometry.CellIndex(6.3f));
    TraceResult result;
    EXPECT_TRUE(m_Geometry.TraceSegment({-12, 1, 0}, {-12, 1, 10}, 0x400, 1, result));
    EXPECT_EQ(result.Model, m_Character);
    EXPECT_FALSE(m_Geometry.TraceSegment({0, 1, 0.5f}, {6.5f, 1, 0.5f}, 0x400, 1, result));
}

TEST(LevelSweep, WallsBlockAndDoorsAreReportedForPlanning) {
    LevelGeometry geometry;
    geometry.Reset(20);
    test::AddWallAcrossX(geometry, 3, -1, 1, TriangleClass::Solid, 0);
    test::AddWallAcrossX(geometry, -3, -1, 1, TriangleClass::Solid, 1, /*door*/ 4);
    test::AddWallAcrossX(geometry, 0, 5, 6, TriangleClass::PassThrough, 2);  // leaves
    geometry.Build();
    BoundingBox walker;
    walker.Set({-0.3f, 0.1f, -0.3f}, {0.3f, 1.8f, 0.3f});

    const CollisionTriangle* blocker = nullptr;
    EXPECT_TRUE(geometry.SweepBox({0, 0, 0}, {5, 0, 0}, walker, &blocker));
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->Piece, 0);
    EXPECT_FALSE(geometry.SweepBox({0, 0, 0}, {2.6f, 0, 0}, walker));      // stops 0.1 short
    EXPECT_TRUE(geometry.SweepBox({0, 0, 0}, {2.8f, 0, 0}, walker));       // the box reaches it
    EXPECT_FALSE(geometry.SweepBox({0, 0, 1.4f}, {5, 0, 1.4f}, walker));   // passes its end
    EXPECT_FALSE(geometry.SweepBox({-1, 0, 5.5f}, {1, 0, 5.5f}, walker));  // leaves do not block

    std::vector<std::int32_t> doors;
    EXPECT_TRUE(geometry.SweepBox({0, 0, 0}, {-5, 0, 0}, walker));
    EXPECT_FALSE(geometry.SweepBox({0, 0, 0}, {-5, 0, 0}, walker, nullptr, nullptr, &doors));
    EXPECT_EQ(doors, std::vector<std::int32_t>{4});
}

TEST(LevelBoxQuery, FindsTheTriangleABoxTouchesAndTheGroundBelow) {
    LevelGeometry geometry;
    geometry.Reset(20);
    test::AddFloor(geometry, 0, 10, 0);
    test::AddWallAcrossX(geometry, 3, -1, 1, TriangleClass::Solid, 1);
    geometry.Build();

    // A box turned 45 degrees about y: its corner reaches 0.707 from its centre in x.
    float r = std::sqrt(0.5f);
    Vector3 axes[3] = {{r, 0, r}, {0, 1, 0}, {-r, 0, r}};
    float half[3] = {0.5f, 0.5f, 0.5f};
    OrientedBox nearWall = OrientedBox::Make({2.4f, 1.5f, 0}, axes, half);
    const CollisionTriangle* touched = geometry.FindTriangleInBox(nearWall);
    ASSERT_NE(touched, nullptr);
    EXPECT_EQ(touched->Piece, 1);
    OrientedBox clear = OrientedBox::Make({2.2f, 1.5f, 0}, axes, half);
    EXPECT_EQ(geometry.FindTriangleInBox(clear), nullptr);
    OrientedBox onFloor = OrientedBox::Make({-2, 0.4f, 0}, axes, half);
    EXPECT_EQ(geometry.FindTriangleInBox(onFloor)->Piece, 0);

    std::optional<Vector3> ground = geometry.GroundBelow({1, 5, 1});
    ASSERT_TRUE(ground);
    EXPECT_NEAR(ground->Y, 0, 1e-5f);
    EXPECT_FALSE(geometry.GroundBelow({15, 5, 1}));

    // Points are dropped only inside 0.99 of the half extent (19.8 here).
    EXPECT_NEAR(ProjectPointToGround(geometry, {1, 5, 1}).Y, 0, 1e-5f);
    test::AddFloor(geometry, 0, 20, 2);
    geometry.Build();
    EXPECT_NEAR(ProjectPointToGround(geometry, {19.7f, 5, 0}).Y, 0, 1e-5f);
    EXPECT_EQ(ProjectPointToGround(geometry, {19.9f, 5, 0}).Y, 5);
    EXPECT_EQ(ProjectPointToGround(geometry, {0, 5, -19.9f}).Y, 5);
}

TEST(LevelTriangle, ParallelSegmentsNeverCrossAndIdsFollowLoadOrder) {
    CollisionTriangle t = MakeCollisionTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    float fraction;
    EXPECT_FALSE(t.IntersectSegment({0.2f, 0, 0.2f}, {1, 0, 0}, fraction));  // in the plane
    EXPECT_TRUE(t.IntersectSegment({0.2f, 1, 0.2f}, {0, -2, 0}, fraction));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_FALSE(t.IntersectSegment({0.8f, 1, 0.8f}, {0, -2, 0}, fraction));  // beyond the edge

    LevelGeometry geometry;
    geometry.Reset(20);
    test::AddFloor(geometry, 0, 5, 0);
    test::AddFloor(geometry, 2, 5, 1);
    geometry.Build();
    for (int id = 0; id < 4; ++id) EXPECT_EQ(geometry.TriangleById(id)->Id, id);
    EXPECT_EQ(geometry.TriangleById(4), nullptr);
    EXPECT_EQ(geometry.TriangleById(2)->Piece, 1);
}

}  // namespace
}  // namespace w9
