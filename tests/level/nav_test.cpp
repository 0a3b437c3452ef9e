// The navigation graph's searches against a plain Dijkstra search, its hooks and regions, and
// the walking costs over a small level.
#include <gtest/gtest.h>

#include <queue>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "level_test_scenes.h"

namespace w9 {
namespace {

struct PlainEdge {
    int To;
    float Cost;
};

// Dijkstra over the same edges, written independently of the graph.
float Dijkstra(const std::vector<std::vector<PlainEdge>>& edges, int start, int goal) {
    std::vector<float> cost(edges.size(), BlockedCost);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [c, node] = open.top();
        open.pop();
        if (c > cost[node]) continue;
        for (const PlainEdge& e : edges[node])
            if (c + e.Cost < cost[e.To]) {
                cost[e.To] = c + e.Cost;
                open.push({cost[e.To], e.To});
            }
    }
    return cost[goal];
}

// Nodes scattered over 100 x 100 m, each linked to a few near ones with costs at least their
// distance, so that the distance never overestimates.
struct RandomGraph {
    std::vector<std::unique_ptr<CheckPoint>> Points;
    NavGraph Graph;
    std::vector<std::vector<PlainEdge>> Plain;   // first costs
    std::vector<std::vector<PlainEdge>> Second;  // second costs

    explicit RandomGraph(int count, std::uint32_t seed)
        : Graph(count + 2), Plain(count + 2), Second(count + 2) {
        Random random(seed);
        for (int i = 0; i < count; ++i) {
            auto point = std::make_unique<CheckPoint>();
            point->Id = i;
            point->Position = {random.Unit() * 100, 0, random.Unit() * 100};
            Graph.SetNode(i, point.get());
            Points.push_back(std::move(point));
        }
        for (int i = 0; i < count; ++i)
            for (int k = 0, linked = 0; k < 200 && linked < 4; ++k) {
                int j = random.Int(count);
                if (j == i) continue;
                float d = VectorDistance(Points[i]->Position, Points[j]->Position);
                if (d > 12) continue;
                ++linked;
                float a = d * (1 + random.Unit()), b = 1 + random.Unit() * 30;
                Graph.AddDualEdge(i, j, a, b);
                Plain[i].push_back({j, a});
                Second[i].push_back({j, b});
            }
    }
};

TEST(NavGraphSearch, CostsWhatDijkstraFindsAndThePathAddsUp) {
    RandomGraph g(400, 11);
    Random random(5);
    int found = 0;
    for (int trial = 0; trial < 200; ++trial) {
        int start = random.Int(400), goal = random.Int(400);
        float expected = Dijkstra(g.Plain, start, goal);
        bool ok = g.Graph.FindPath(start, goal);
        ASSERT_EQ(ok, expected < BlockedCost) << start << " -> " << goal;
        if (!ok) continue;
        ++found;
        EXPECT_NEAR(g.Graph.FoundCost(), expected, expected * 1e-5f + 1e-4f);
        // Read from the goal back, the edges sum to the cost and end at the start.
        float sum = 0;
        int node = goal, steps = 0;
        while (node != start && steps++ < 400) {
            const NavEdge* edge = g.Graph.PathEdge(node);
            ASSERT_NE(edge, nullptr);
            EXPECT_EQ(edge->To, node);
            sum += edge->Cost;
            node = g.Graph.PathStep(node);
        }
        EXPECT_EQ(node, start);
        EXPECT_EQ(g.Graph.PathStep(start), -1);
        EXPECT_NEAR(sum, expected, expected * 1e-5f + 1e-4f);
        // A limit at the cost itself refuses the path; a little above it allows it.
        EXPECT_FALSE(g.Graph.FindPath(start, goal, expected * 0.999f)) << expected;
        EXPECT_TRUE(g.Graph.FindPath(start, goal, expected * 1.001f + 0.01f));
    }
    EXPECT_GT(found, 100);
}

TEST(NavGraphSearch, TheBlendedSearchWeighsTheTwoCosts) {
    RandomGraph g(300, 3);
    Random random(9);
    for (float weight : {0.0f, 0.3f, 1.0f}) {
        std::vector<std::vector<PlainEdge>> blended(g.Plain.size());
        for (std::size_t i = 0; i < g.Plain.size(); ++i)
            for (std::size_t e = 0; e < g.Plain[i].size(); ++e)
                blended[i].push_back({g.Plain[i][e].To, (1 - weight) * g.Plain[i][e].Cost +
                                                            weight * g.Second[i][e].Cost});
        for (int trial = 0; trial < 50; ++trial) {
            int start = random.Int(300), goal = random.Int(300);
            float expected = Dijkstra(blended, start, goal);
            ASSERT_EQ(g.Graph.FindBlendedPath(weight, start, goal), expected < BlockedCost);
            if (expected < BlockedCost) {
                EXPECT_NEAR(g.Graph.FoundCost(), expected, expected * 1e-5f + 1e-4f);
            }
        }
    }
    NavGraph tiny(2);
    tiny.SetNode(0, nullptr, 0);
    tiny.SetNode(1, nullptr, 1);
    NavEdge& edge = tiny.AddDualEdge(0, 1, 0, -3);
    EXPECT_FLOAT_EQ(edge.Cost, 0.01f);
    EXPECT_FLOAT_EQ(edge.SecondCost, 0.01f);
    EXPECT_FALSE(tiny.FindBlendedPath(0.5f, 0, 1, 0.01f));  // the edge reaches the limit
}

// A line 0 - 1 - 2 - 3 with a shortcut 0 - 3 that costs more than the line.
struct Line {
    std::vector<CheckPoint> Points{4};
    NavGraph Graph{6};
    Line() {
        for (int i = 0; i < 4; ++i) {
            Points[i].Position = {static_cast<float>(i), 0, 0};
            Graph.SetNode(i, &Points[i]);
        }
        for (int i = 0; i < 3; ++i) Graph.AddEdge(i, i + 1, 1);
        Graph.AddEdge(0, 3, 5);
    }
};

TEST(NavGraphSearch, RegionsKeepOutTheirMarkedNodes) {
    Line line;
    line.Graph.MarkNodesForRegion({1}, 4);
    line.Graph.SetSearcher(nullptr, NavSearcherSide::Computer, 4);
    ASSERT_TRUE(line.Graph.FindPath(0, 3));
    EXPECT_FLOAT_EQ(line.Graph.FoundCost(), 5);
    line.Graph.SetSearcher(nullptr, NavSearcherSide::Computer, 5);  // another region
    ASSERT_TRUE(line.Graph.FindPath(0, 3));
    EXPECT_FLOAT_EQ(line.Graph.FoundCost(), 3);
    line.Graph.ResetRegionMarks(4);
    line.Graph.SetSearcher(nullptr, NavSearcherSide::Computer, 4);
    ASSERT_TRUE(line.Graph.FindPath(0, 3));
    EXPECT_FLOAT_EQ(line.Graph.FoundCost(), 3);
}

TEST(NavGraphSearch, HooksCheckEdgesOnceAndRouteHooksRefuseExposedEdges) {
    struct Hooks : NavSearchHooks {
        int Checks = 0;
        int Refused = -1;  // the edge into this node fails
        std::uint8_t StartBudget = 0;
        bool CheckEdge(NavEdgeRecord& record) override {
            ++Checks;
            StartBudget = *record.StartCountdown;
            return record.To != Refused;
        }
        bool RouteAllowed(int, std::int32_t, std::int32_t to, const NavEdge&) override {
            return to != 2;
        }
    } hooks;
    Line line;
    hooks.Refused = 2;
    line.Graph.SetSearcher(&hooks, NavSearcherSide::Player);
    ASSERT_TRUE(line.Graph.FindPath(0, 3));
    EXPECT_FLOAT_EQ(line.Graph.FoundCost(), 5);
    EXPECT_EQ(hooks.Checks, 3);  // 0-1, 1-2 (refused), 0-3
    EXPECT_EQ(hooks.StartBudget, 10);
    line.Graph.SetSearcher(&hooks, NavSearcherSide::ComputerType2);
    line.Graph.FindPath(0, 3);
    EXPECT_EQ(hooks.StartBudget, 0);

    hooks.Refused = -1;
    line.Graph.ResetRegionMarks(2);
    line.Graph.SetSearcher(&hooks, NavSearcherSide::Computer, 2);
    ASSERT_TRUE(line.Graph.FindPath(0, 3));
    EXPECT_FLOAT_EQ(line.Graph.FoundCost(), 5);  // the route hook refused 1 - 2
}

TEST(NavGraphSearch, ClearingTheGoalSlotDropsTheEdgesIntoIt) {
    Line line;
    CheckPoint goal;
    goal.Position = {3, 0, 1};
    line.Graph.SetNode(line.Graph.GoalSlot(), &goal);
    line.Graph.AddEdge(3, line.Graph.GoalSlot(), 1);
    ASSERT_TRUE(line.Graph.FindPath(0, line.Graph.GoalSlot()));
    EXPECT_FLOAT_EQ(line.Graph.FoundCost(), 4);
    line.Graph.ClearNode(line.Graph.GoalSlot());
    EXPECT_TRUE(line.Graph.Node(3).Edges.empty());
    EXPECT_FALSE(line.Graph.FindPath(0, line.Graph.GoalSlot()));
}

TEST(CheckPoints, StandPointsNearestAndById) {
    CheckPointSet set;
    for (int i = 0; i < 3; ++i) {
        auto point = std::make_unique<CheckPoint>();
        point->Id = 10 + i;
        point->Position = {static_cast<float>(i) * 4, 0, 0};
        point->Axis[0] = {1, 0, 0};
        point->Axis[1] = {0, 0, 1};
        if (i == 1) {
            auto child = std::make_unique<CheckPoint>();
            child->Id = 99;
            point->Children.push_back(std::move(child));
        }
        set.Add(std::move(point));
    }
    // A later point of an id already there (which a level file may not hold) is not the one
    // found; nor is a point without an id.
    auto again = std::make_unique<CheckPoint>();
    again->Id = 99;
    again->Position = {-50, 0, 0};
    set.Add(std::move(again));
    auto nameless = std::make_unique<CheckPoint>();
    nameless->Position = {-60, 0, 0};
    set.Add(std::move(nameless));
    EXPECT_EQ(set.FindById(11)->Position.X, 4);
    EXPECT_EQ(set.FindById(99), set.Points()[1]->Children[0].get());
    EXPECT_EQ(set.FindById(7), nullptr);
    EXPECT_EQ(set.FindById(-1), nullptr);

    // Stand point for scale 2: position + (1, 0, 1).
    EXPECT_EQ(set.Points()[1]->StandPoint(2), (Vector3{5, 0, 1}));
    EXPECT_EQ(set.FindNearest({5.2f, 0, 1}, 2, 0.5f)->Id, 11);
    EXPECT_EQ(set.FindNearest({6.5f, 0, 1}, 2, 0.5f), nullptr);
    // Within 0.8 of (4.5, 0, 0.5): 0.64 away, then 0.86.
    EXPECT_TRUE(set.Points()[1]->HoldsCharacter({5, 0, 0.9f}, 1));
    EXPECT_FALSE(set.Points()[1]->HoldsCharacter({5.2f, 0, 1}, 1));

    std::vector<const CheckPoint*> near;
    set.CollectNear({2, 0, 0}, 2.5f, near);
    set.CollectNear({2, 0, 0}, 2.5f, near);
    EXPECT_EQ(near.size(), 2u);
}

class WalkCosts : public ::testing::Test {
protected:
    void SetUp() override {
        m_Level.Reset(30);
        test::AddFloor(m_Level, 0, 10, 0);
        test::AddWallAcrossX(m_Level, 2, -1, 1, TriangleClass::Solid, 1);
        test::AddWallAcrossX(m_Level, -2, -3, 3, TriangleClass::Solid, 2, /*door*/ 0);
        m_Level.Build();
        m_Walker.Set({-0.3f, 0.1f, -0.3f}, {0.3f, 1.8f, 0.3f});
    }
    LevelGeometry m_Level;
    BoundingBox m_Walker;
};

TEST_F(WalkCosts, WallsAndMissingGroundBlockAndDetoursGoRoundPieces) {
    EXPECT_FLOAT_EQ(NavEdgeCost(m_Level, {0, 0, 5}, {3, 0, 5}, m_Walker), 3);
    EXPECT_EQ(NavEdgeCost(m_Level, {0, 0, 0}, {4, 0, 0}, m_Walker), BlockedCost);
    EXPECT_EQ(NavEdgeCost(m_Level, {8, 0, 5}, {14, 0, 5}, m_Walker), BlockedCost);  // off the floor
    EXPECT_FLOAT_EQ(NavEdgeCost(m_Level, {9, 0, 5}, {10.5f, 0, 5}, m_Walker), 1.5f);  // short
    EXPECT_EQ(NavEdgeCostWithin(m_Level, {0, 0, 5}, {3, 0, 5}, m_Walker, 2.9f), BlockedCost);
    EXPECT_EQ(CappedDistance({0, 0, 0}, {3, 0, 4}, 4.9f), BlockedCost);
    EXPECT_FLOAT_EQ(CappedDistance({0, 0, 0}, {3, 0, 4}, 5), 5);
    EXPECT_EQ(ClearDistance(m_Level, {0, 1, 0}, {4, 1, 0}), BlockedCost);
    EXPECT_FLOAT_EQ(ClearDistanceWithin(m_Level, {0, 1, 5}, {4, 1, 5}, 5), 4);

    std::vector<std::int32_t> doors;
    std::vector<Vector3> corners;
    float around =
        NavEdgeCostWithDetour(m_Level, {0, 0, 0}, {4, 0, 0}, m_Walker, 50, &doors, &corners);
    EXPECT_GT(around, 4);
    EXPECT_LT(around, 8);
    ASSERT_FALSE(corners.empty());
    EXPECT_GT(std::fabs(corners[0].Z), 1);  // past the wall's end
    EXPECT_TRUE(doors.empty());
    EXPECT_EQ(
        NavEdgeCostWithDetour(m_Level, {0, 0, 0}, {4, 0, 0}, m_Walker, 4.5f, nullptr, nullptr),
        BlockedCost);

    // The door across x = -2 does not block a plan; it is reported instead.
    EXPECT_FLOAT_EQ(
        NavEdgeCostWithDetour(m_Level, {0, 0, 0}, {-4, 0, 0}, m_Walker, 50, &doors, nullptr), 4);
    EXPECT_EQ(doors, std::vector<std::int32_t>{0});
}

}  // namespace
}  // namespace w9
