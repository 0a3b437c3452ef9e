// Screen picking: the camera's ray through a pixel, what it meets, and what a cut-away floor or
// a wall hides.
#include <gtest/gtest.h>

#include "level/geometry/level_geometry.h"
#include "level/level_model_scene.h"
#include "level/picking.h"
#include "level/view_area.h"
#include "level_test_scenes.h"

namespace w9 {
namespace {

class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        m_Level.Reset(30);
        test::AddFloor(m_Level, 0, 20, 0);
        test::AddQuad(m_Level, {-2, 0, 5}, {-2, 3, 5}, {2, 3, 5}, {2, 0, 5}, TriangleClass::Solid,
                      1);
        m_Level.Build();
        // Looking down from (0, 10, -10) at the origin; the middle pixel sees the origin.
        m_View.View = Matrix4::LookAtLH({0, 10, -10}, {0, 0, 0}, {0, 1, 0});
        m_View.Projection = Matrix4::PerspectiveFovLH(1.0f, 800.0f / 600, 0.5f, 1000);
        m_View.Width = 800;
        m_View.Height = 600;
    }
    std::int32_t AddBox(Vector3 min, Vector3 max, std::int32_t flags) {
        TraceModel model;
        model.Box.Set(min, max);
        model.ObjectFlags = flags;
        return m_Level.AddModel(model);
    }
    LevelGeometry m_Level;
    ScreenView m_View;
};

TEST_F(Picking, TheMiddlePixelSeesTheOriginAndPicksStandOffModels) {
    ScreenRay ray = RayThroughScreenPoint(m_View, 400, 300);
    Vector3 direction = Normalize(ray.End - ray.Start);
    EXPECT_NEAR(direction.Y, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(direction.Z, std::sqrt(0.5f), 1e-4f);

    WorldPick ground = PickWorldPoint(m_Level, m_View, 400, 300);
    EXPECT_TRUE(ground.Hit);
    EXPECT_FALSE(ground.OnModel);
    EXPECT_NEAR(Length(ground.Point), 0, 1e-3f);

    // A crate (a scene object) on the origin: the ray enters its front at y = 0.5, and the point
    // stands 0.02 before that along the ray.
    std::int32_t crate = AddBox({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, trace_mode::SceneObjects);
    WorldPick onCrate = PickWorldPoint(m_Level, m_View, 400, 300);
    EXPECT_TRUE(onCrate.OnModel);
    EXPECT_EQ(onCrate.Model, crate);
    EXPECT_NEAR(onCrate.Point.Y, 0.5f + PickStandOff * std::sqrt(0.5f), 1e-3f);
    // A character standing in front of the crate is what the cursor shows: a shot aimed there
    // goes to his body, not to what lies behind him.
    std::int32_t man = AddBox({-0.3f, 0, -1.5f}, {0.3f, 1.8f, -1.1f}, trace_mode::Characters);
    WorldPick onMan = PickWorldPoint(m_Level, m_View, 400, 300);
    EXPECT_TRUE(onMan.OnModel);
    EXPECT_EQ(onMan.Model, man);
    EXPECT_LT(onMan.Point.Z, -1.1f);
    m_Level.RemoveModel(man);

    // Above the middle the ray meets the wall at z = 5 before anything behind it.
    std::int32_t behind = AddBox({-0.5f, 0, 7}, {0.5f, 20, 8}, trace_mode::Characters);
    TraceResult result;
    ASSERT_TRUE(TraceScreenPoint(m_Level, m_View, 400, 150, 0x41F, -1, result));
    EXPECT_EQ(result.Piece, 1);
    EXPECT_EQ(PickModel(m_Level, m_View, 400, 150, [](std::int32_t) { return true; }), -1);
    m_Level.SetPieceCutAway(1, true);
    EXPECT_EQ(PickModel(m_Level, m_View, 400, 150, [](std::int32_t) { return true; }), behind);
    EXPECT_EQ(PickModel(m_Level, m_View, 400, 150, [&](std::int32_t h) { return h != behind; }),
              -1);
}

TEST_F(Picking, ASideMemberUnderTheCursorIsFoundUnlessAWallHidesIt) {
    // The middle pixel looks at the origin; above it (y 150) the ray meets the wall at z = 5.
    std::vector<PickTarget> side = {
        {7, {3, 0, -0.5f}, {4, 2, 0.5f}},          // beside the ray
        {8, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}},   // on the origin
        {9, {-0.5f, 0, -3.5f}, {0.5f, 2, -2.5f}},  // nearer the camera, below the ray
        {10, {-0.5f, 0, 7}, {0.5f, 20, 8}},        // behind the wall
    };
    EXPECT_EQ(FindSideMemberUnderCursor(m_Level, m_View, 400, 300, side), 8);
    // Of two members on the ray the nearer one.
    side.push_back({11, {-0.5f, 2, -2.5f}, {0.5f, 4, -1.5f}});
    EXPECT_EQ(FindSideMemberUnderCursor(m_Level, m_View, 400, 300, side), 11);
    EXPECT_EQ(FindSideMemberUnderCursor(m_Level, m_View, 400, 150, side), -1);
    m_Level.SetPieceCutAway(1, true);
    EXPECT_EQ(FindSideMemberUnderCursor(m_Level, m_View, 400, 150, side), 10);
    EXPECT_EQ(FindSideMemberUnderCursor(m_Level, m_View, 400, 300, {}), -1);
}

TEST_F(Picking, TheViewAreaFanStopsAtWhatBlocksSight) {
    // From (0, 1.5, 0) looking along +z (heading 0), 0.5 rad each way, 10 m: the wall at z = 5
    // (x -2..2) stops the middle rays; the edge rays pass beside it.
    ViewArea area = ComputeViewArea(m_Level, {0, 1.5f, 0}, 0, 0.5f, 10);
    const Vector3& middle = area.Ends[ViewAreaRays / 2];
    EXPECT_NEAR(middle.Z, 5, 1e-4f);
    EXPECT_NEAR(Length(area.Ends[0] - area.Eye), 10, 1e-4f);
    EXPECT_LT(area.Ends[0].X, 0);  // the fan runs from the left (-x) to the right
    EXPECT_GT(area.Ends[ViewAreaRays - 1].X, 0);
}

TEST_F(Picking, TheViewAreaFanIsDrawnAsTrianglesFromTheEye) {
    ViewArea area = ComputeViewArea(m_Level, {0, 1.5f, 0}, 0, 0.5f, 10);
    std::vector<ColouredVertex> fan = ViewAreaTriangles(area, 0x80FF0000u);
    ASSERT_EQ(fan.size(), 3u * (ViewAreaRays - 1));
    // The last triangle closes the fan at its right edge.
    EXPECT_EQ(fan[fan.size() - 3].Position, area.Eye);
    EXPECT_EQ(fan[fan.size() - 2].Position, area.Ends[ViewAreaRays - 2]);
    EXPECT_EQ(fan.back().Position, area.Ends[ViewAreaRays - 1]);
    EXPECT_EQ(fan.back().Colour, 0x80FF0000u);
}

TEST_F(Picking, InstancesOnTheSceneListAreTracedByTheirWorldBox) {
    LevelModelScene scene(m_Level);
    std::string name = "none.x";
    ModelInstance instance(nullptr, name, nullptr);
    instance.LocalBox.Set({-0.3f, 0, 9.7f}, {0.3f, 1.8f, 10.3f});
    instance.ObjectFlags = trace_mode::Characters | 2;
    scene.AddSceneNode(instance);
    EXPECT_TRUE(scene.HasSceneNode(instance));
    EXPECT_EQ(scene.Bodies().size(), 1u);
    EXPECT_EQ(instance.CellRect[0], m_Level.CellIndex(-0.3f));
    TraceResult result;
    ASSERT_TRUE(m_Level.TraceSegment({0, 1, 8}, {0, 1, 12}, 0x400, 1, result));
    EXPECT_EQ(scene.InstanceOfModel(result.Model), &instance);

    instance.InCellGrid = false;
    scene.UpdateCells(instance);
    EXPECT_FALSE(m_Level.TraceSegment({0, 1, 8}, {0, 1, 12}, 0x400, 1, result));
    instance.InCellGrid = true;
    scene.UpdateCells(instance);
    EXPECT_TRUE(m_Level.TraceSegment({0, 1, 8}, {0, 1, 12}, 0x400, 1, result));
    scene.RemoveSceneNode(instance);
    EXPECT_FALSE(scene.HasSceneNode(instance));
    EXPECT_FALSE(m_Level.TraceSegment({0, 1, 8}, {0, 1, 12}, 0x400, 1, result));
}

}  // namespace
}  // namespace w9
