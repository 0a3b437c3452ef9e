#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/area_tree.h"
#include "level/nav/check_point.h"

namespace w9 {
namespace {

class AreaTreeTest : public ::testing::Test {
protected:
    const CheckPoint* Add(float x, float z, int room = 0) {
        auto point = std::make_unique<CheckPoint>();
        point->Position = {x, 0, z};
        point->Room = room;
        m_Points.push_back(std::move(point));
        return m_Points.back().get();
    }
    std::vector<const CheckPoint*> List() const {
        std::vector<const CheckPoint*> list;
        for (const auto& point : m_Points) list.push_back(point.get());
        return list;
    }

    std::vector<std::unique_ptr<CheckPoint>> m_Points;
};

TEST_F(AreaTreeTest, AFewPointsStayOnTheRoot) {
    const CheckPoint* a = Add(0, 0);
    const CheckPoint* b = Add(4, 0);
    Add(200, 0);   // outside the square
    Add(2, 0, 1);  // indoors
    const CheckPoint* c = Add(2, 1);
    // Centroid (2, 1/3): c is nearest and represents; a and b remain, too few to split.
    std::unique_ptr<AreaTreeNode> root = MakeAreaTree(List());
    EXPECT_EQ(root->Representative, c);
    EXPECT_EQ(root->Points, (std::vector<const CheckPoint*>{b, a}));
    EXPECT_EQ(root->Count, 2);
    for (const auto& child : root->Children) EXPECT_FALSE(child);
}

TEST_F(AreaTreeTest, QuadrantsAreCutAtTheCentroidAndNumberedInOrder) {
    const CheckPoint* a = Add(-10, -10);
    const CheckPoint* b = Add(10, -10);
    const CheckPoint* c = Add(-10, 10);
    const CheckPoint* d = Add(10, 10);
    const CheckPoint* e = Add(0, 0);
    const CheckPoint* f = Add(0, -5);  // on the centroid's x: the max side
    Add(150, 0);                       // the max edge is outside
    // Centroid (0, -5/6): e represents the root; the rest splits at x 0, z -5/6.
    std::unique_ptr<AreaTreeNode> root = MakeAreaTree(List());
    EXPECT_EQ(root->Representative, e);
    EXPECT_EQ(root->Count, 5);
    const CheckPoint* representatives[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(root->Children[i]) << i;
        EXPECT_EQ(root->Children[i]->Id, i + 1);
        EXPECT_EQ(root->Children[i]->Parent, root.get());
        EXPECT_EQ(root->Children[i]->Representative, representatives[i]) << i;
    }
    // b and f lie 5.59 m from their centroid (5, -7.5): b heads the list and wins the tie.
    const AreaTreeNode& second = *root->Children[1];
    EXPECT_FLOAT_EQ(second.MinX, 0);
    EXPECT_FLOAT_EQ(second.MaxZ, -5.0f / 6.0f);
    EXPECT_EQ(second.Points, (std::vector<const CheckPoint*>{f}));
    EXPECT_EQ(FindAreaByIdFrom(root.get(), 3), root->Children[2].get());
    EXPECT_EQ(FindAreaByIdFrom(root.get(), 5), nullptr);
}

TEST_F(AreaTreeTest, ALevelWithoutOutdoorPointsHasAnEmptyRoot) {
    Add(1, 1, 2);
    std::unique_ptr<AreaTreeNode> root = MakeAreaTree(List());
    EXPECT_EQ(root->Representative, nullptr);
    EXPECT_EQ(root->Count, 0);
    float best = 500000;
    EXPECT_EQ(FindVisibleArea(root.get(), {0, 0, 0}, best), nullptr);
}

}  // namespace
}  // namespace w9
