#include <memory>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/check_point_path.h"
#include "ai/check_point_queries.h"
#include "level/nav/check_point.h"
#include "level/nav/nav_graph.h"

namespace w9 {
namespace {

// Check points along the x axis, facing +z, in a graph with the two reserved slots behind them.
class PathTest : public AiTest {
protected:
    void Place(std::vector<float> xs) {
        m_Graph = NavGraph(int(xs.size()) + 2);
        for (float x : xs) {
            auto point = std::make_unique<CheckPoint>();
            point->Position = {x, 0, 0};
            point->Axis[0] = point->Axis[1] = {0, 0, 1};
            m_Graph.SetNode(int(m_Points.size()), point.get());
            m_Points.push_back(std::move(point));
        }
    }
    std::vector<Vector3> Ends(const ActionList& path) {
        std::vector<Vector3> ends;
        for (const ActionNode& node : path) ends.push_back(node.Destination);
        return ends;
    }

    NavGraph m_Graph;
    std::vector<std::unique_ptr<CheckPoint>> m_Points;
};

TEST_F(PathTest, TheRouteRunsThroughTheCheckPointsAndFreesTheReservedSlots) {
    // The legs to the far point and from the near one are longer than 75 m: the only route
    // goes through both, 78 m long, past every limited search.
    Place({0, 74});
    m_Graph.AddEdge(0, 1, 74);
    Monster& walker = Make({-2, 0, 0});
    ActionList path = RequestCheckPointPathOn(m_Graph, walker, {76, 0, 0}, 0);
    ASSERT_EQ(path.size(), 3u);
    for (const ActionNode& node : path) EXPECT_TRUE(node.Is(ActionKind::Move));
    ExpectNear(path.front().Origin, {-2, 0, 0});
    std::vector<Vector3> ends = Ends(path);
    // A walker stands at a check point in front of it, by its pose box's horizontal diagonal
    // along the axes, where the route planner puts it too.
    float s = walker.CollisionSize();
    ASSERT_GT(s, 0);
    ExpectNear(ends[0], {0, 0, s});
    ExpectNear(ends[1], {74, 0, s});
    ExpectNear(ends[2], {76, 0, 0});
    EXPECT_FALSE(m_Graph.HasNode(m_Graph.StartSlot()));
    EXPECT_FALSE(m_Graph.HasNode(m_Graph.GoalSlot()));
    EXPECT_EQ(m_Graph.Node(0).Edges.size(), 1u);
    EXPECT_TRUE(m_Graph.Node(1).Edges.empty());
}

TEST_F(PathTest, LegsLinkUpTo75MetresAndOnlyOnTheFrontSide) {
    struct Case {
        float X, Z;  // of the goal, beside the stand point (0, 0, s)
        bool Found;
    };
    const Case cases[] = {
        {75, 0, true}, {75.01f, 0, false}, {10, -1, false},  // behind both axes of the point
    };
    for (const Case& c : cases) {
        Place({0});
        Monster& walker = Make({-1, 0, 0});
        float s = PoseScale(walker);
        Vector3 goal{c.X, 0, c.Z < 0 ? c.Z : s};
        EXPECT_EQ(!RequestCheckPointPathOn(m_Graph, walker, goal, 0).empty(), c.Found)
            << c.X << " " << c.Z;
        m_Points.clear();
    }
}

TEST_F(PathTest, OnlyWalkingStepsAreKept) {
    ActionList list = List({Move({}, {1, 0, 0}, 1), Turn(0, 1, 1), Move({}, {2, 0, 0}, 1)});
    KeepOnlyMoveActions(list);
    ASSERT_EQ(list.size(), 2u);
    ExpectNear(list.back().Destination, {2, 0, 0});
}

}  // namespace
}  // namespace w9
