#include "scene/render/render_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "scene/render/camera_view.h"

namespace w9 {
namespace {

// A unit box whose near face lies `distance` in front of a camera at the origin looking along z.
RenderCandidate At(float distance, float top = 1) {
    RenderCandidate c;
    c.BoxMin = {-0.5f, 0, distance};
    c.BoxMax = {0.5f, top, distance + 1};
    return c;
}

std::vector<int> Objects(const std::vector<RenderItem>& items) {
    std::vector<int> objects;
    for (const RenderItem& item : items) objects.push_back(item.Object);
    return objects;
}

TEST(RenderLists, OpaqueFrontToBackAndLodDistances) {
    std::vector<RenderCandidate> c{At(20), At(5), At(1000.5f), At(12), At(30)};
    c[3].LodDistanceSquared = 144;  // exactly at its distance: kept
    c[4].LodDistanceSquared = 100;  // beyond: dropped
    RenderSorter sorter;
    RenderLists lists;
    sorter.Build(c, {0, 0, 0}, {}, {}, lists);
    // The piece without a distance of its own is dropped beyond 1000.
    EXPECT_EQ(Objects(lists.Opaque), (std::vector<int>{1, 3, 0}));
    EXPECT_TRUE(lists.Transparent.empty());
}

TEST(RenderLists, TransparentBackToFrontWithAlwaysLastAtTheEnd) {
    std::vector<RenderCandidate> c{At(3), At(10), At(6), At(1), At(2)};
    c[0].Transparent = true;
    c[1].Tree = true;
    c[2].Hidden = true;
    c[3].AlwaysLast = true;  // nearest of all, and beyond every distance
    c[3].BoxMin.Z = 5000;
    c[3].BoxMax.Z = 5001;
    RenderSorter sorter;
    RenderLists lists;
    std::vector<MeasuredGroup> billboards{{RenderItemKind::BillboardGroup, 0, 6},
                                          {RenderItemKind::QuadGroup, 0, 8}};
    std::vector<MeasuredGroup> primitives{{RenderItemKind::PrimitiveBatch, 0, 6}};
    sorter.Build(c, {0, 0, 0}, billboards, primitives, lists);
    EXPECT_EQ(Objects(lists.Opaque), (std::vector<int>{4}));
    ASSERT_EQ(lists.Transparent.size(), 7u);
    std::vector<RenderItemKind> kinds;
    for (const RenderItem& item : lists.Transparent) kinds.push_back(item.Kind);
    using K = RenderItemKind;
    // 10 tree, 8 quads, then at 6 the billboards before the primitives before the piece, 3, last.
    EXPECT_EQ(kinds, (std::vector<K>{K::Mesh, K::QuadGroup, K::BillboardGroup, K::PrimitiveBatch,
                                     K::Mesh, K::Mesh, K::Mesh}));
    EXPECT_EQ(lists.Transparent[0].Object, 1);
    EXPECT_EQ(lists.Transparent[4].Object, 2);
    EXPECT_EQ(lists.Transparent[5].Object, 0);
    EXPECT_EQ(lists.Transparent[6].Object, 3);
    EXPECT_EQ(lists.Transparent[6].Key, -1);
}

TEST(RenderLists, OverlappingColouredPiecesDrawTheLowerFirst) {
    // The higher piece is also the farther one: left alone it would be drawn first.
    std::vector<RenderCandidate> c{At(5, 1), At(10, 4)};
    for (RenderCandidate& piece : c) piece.VertexColours = true;
    c[1].BoxMin.Z = 5.5f;  // still overlapping in x and z
    c[1].BoxMax.Z = 6.5f;
    c[1].BoxMin.Y = 0;
    RenderSorter sorter;
    RenderLists lists;
    sorter.Build(c, {0, 0.5f, -5}, {}, {}, lists);
    ASSERT_EQ(lists.Transparent.size(), 2u);
    EXPECT_EQ(Objects(lists.Transparent), (std::vector<int>{0, 1}));
    EXPECT_NEAR(lists.Transparent[0].Key, lists.Transparent[1].Key + 0.1f, 1e-5);
}

TEST(RenderLists, WithoutPiecesBillboardsSortByTheirOwnDistances) {
    RenderSorter sorter;
    RenderLists lists;
    std::vector<MeasuredGroup> billboards{{RenderItemKind::BillboardGroup, 0, 3},
                                          {RenderItemKind::BillboardGroup, 1, 9},
                                          {RenderItemKind::BillboardGroup, 2, 0}};
    sorter.Build({}, {0, 0, 0}, billboards, {}, lists);
    EXPECT_EQ(Objects(lists.Transparent), (std::vector<int>{1, 0, 2}));
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST(CameraView, PointsInsideTheSidePlanesOnly) {
    Matrix4 view = Matrix4::LookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    Matrix4 projection = Matrix4::PerspectiveFovLH(1.0f, 1.0f, 1, 100);  // half angle 0.5
    EXPECT_TRUE(IsInsideViewSides({0, 0, 10}, view, projection));
    EXPECT_TRUE(IsInsideViewSides({0, 0, 0.5f}, view, projection));  // nearer than the near plane
    EXPECT_TRUE(IsInsideViewSides({5, 0, 10}, view, projection));    // tan 0.5 x 10 = 5.46
    EXPECT_FALSE(IsInsideViewSides({6, 0, 10}, view, projection));
    EXPECT_FALSE(IsInsideViewSides({0, -6, 10}, view, projection));
    EXPECT_FALSE(IsInsideViewSides({0, 0, -10}, view, projection));  // behind the eye
}

}  // namespace
}  // namespace w9
