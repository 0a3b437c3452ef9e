#include <memory>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "ai/plans/area_sweep_plans.h"
#include "core/settings/game_complexity.h"
#include "level/nav/check_point.h"

namespace w9 {
namespace {

// A tree of five areas: the root (0) and its four quadrants (1 to 4).
class SweepTest : public AiTest {
protected:
    void SetUp() override {
        for (Vector3 at :
             {Vector3{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {0, 0, 0}}) {
            auto point = std::make_unique<CheckPoint>();
            point->Position = at;
            m_Points.push_back(std::move(point));
        }
        std::vector<const CheckPoint*> list;
        for (const auto& point : m_Points) list.push_back(point.get());
        m_Ai->AreaRoot = MakeAreaTree(list);
    }
    AiGroup& NewGroup(int members, int level = 0) {
        auto& group = *m_Ai->Sides[1].Groups.emplace_back(
            std::make_unique<AiGroup>(1, int(m_Ai->Sides[1].Groups.size()), level));
        for (int i = 0; i < members; ++i) {
            Monster& character = Make({float(i), 0, 0});
            character.SetSideIndex(1);
            character.QueueAction(action::Wait{}, {}, {}, 100);
            group.AddMember(1, character.Id());
        }
        return group;
    }
    static std::vector<int> Owned(const AreaTreeNode& node, const AiGroup& group) {
        std::vector<int> ids;
        if (node.Owner == &group) ids.push_back(node.Id);
        for (const auto& child : node.Children)
            if (child)
                for (int id : Owned(*child, group)) ids.push_back(id);
        return ids;
    }

    std::vector<std::unique_ptr<CheckPoint>> m_Points;
};

TEST_F(SweepTest, GroupsClaimTheirShareDepthFirstWhereTheLastStopped) {
    AreaTreeNode* area = nullptr;
    AiGroup& first = NewGroup(1);
    AreaSweepPlan one(first, area, 3);
    AiGroup& second = NewGroup(1);
    AreaSweepPlan two(second, area, 3);
    AiGroup& third = NewGroup(1);
    AreaSweepPlan three(third, area, 3);
    const AreaTreeNode& root = *AreaTreeRoot();
    EXPECT_EQ(Owned(root, first), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(one.CurrentArea()->Id, 2);
    EXPECT_EQ(Owned(root, second), (std::vector<int>{3, 4}));
    EXPECT_EQ(two.CurrentArea()->Id, 4);
    EXPECT_TRUE(Owned(root, third).empty());
    EXPECT_EQ(three.CurrentArea(), nullptr);
    EXPECT_EQ(area, &root);
}

TEST_F(SweepTest, TheWalkGoesDownTheQuadrantsAndBackUp) {
    AiGroup& group = NewGroup(1);
    AreaSweepPlan plan;
    plan.SetGroup(&group);
    std::vector<int> walk;
    for (int step = 0; step < 7; ++step) {
        plan.AdvanceArea(false);
        walk.push_back(plan.CurrentArea()->Id);
    }
    EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(group.Area, plan.CurrentArea());
}

TEST_F(SweepTest, ALevelTwoGroupLeavesTheSweepUnlessThePlainBehaviourRules) {
    AreaTreeNode* area = nullptr;
    AiGroup& group = NewGroup(3, 2);
    AreaSweepPlan plan(group, area, 1);
    EXPECT_FALSE(plan.Update(0.1f));
    Installed<GameComplexity> complexity;
    complexity->SetFlag(9, true);
    EXPECT_TRUE(plan.Update(0.1f));
}

TEST_F(SweepTest, ADestinationSendsTheLeaderAndAppliedOneHoldsTheGroup) {
    AreaTreeNode* area = nullptr;
    AiGroup& group = NewGroup(2);
    AreaSweepPlan plan(group, area, 1);
    plan.SetDestination({30, 0, 5});
    EXPECT_TRUE(plan.Update(0.1f));
    GroupMember* leader = FindMember(group.Members(), plan.Leader());
    ASSERT_TRUE(leader);
    ASSERT_FALSE(leader->Orders.empty());
    EXPECT_EQ(leader->Orders.back().Type, CharacterOrderType::GoToPointFreely);
    ExpectNear(leader->Orders.back().Position, {30, 0, 5});
    for (GroupMember& member : group.Members()) {
        if (&member == leader) continue;
        EXPECT_EQ(member.Orders.back().Type, CharacterOrderType::ChaseCharacter);
    }
    plan.ApplyDestination();
    EXPECT_FLOAT_EQ(plan.Hold(), 60);
    plan.Update(0.1f);
    for (const GroupMember& member : group.Members())
        for (const CharacterOrder& order : member.Orders)
            EXPECT_EQ(order.Type, CharacterOrderType::ChangePose) << "nobody walks while holding";
}

TEST_F(SweepTest, TheSweepReadsBackAsItWasWritten) {
    AreaTreeNode* area = nullptr;
    AiGroup& group = NewGroup(2);
    AreaSweepPlan plan(group, area, 2);
    plan.AdvanceArea(false);
    plan.AdvanceArea(false);
    plan.SetDestination({4, 0, 4});
    plan.ApplyDestination();
    std::string text = Written([&](TextStream& s) { plan.Save(s); });
    for (const char* word : {"CheckPoint", "TTFS", "Hold"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    TextReader reader = TextReader::OverMemory(text);
    reader.SkipKeyword("Plan");
    AreaSweepPlan loaded;
    loaded.Load(reader);
    EXPECT_EQ(loaded.CurrentArea(), plan.CurrentArea());
    EXPECT_EQ(loaded.PreviousArea(), plan.PreviousArea());
    EXPECT_EQ(loaded.Leader(), plan.Leader());
    EXPECT_EQ(Written([&](TextStream& s) { loaded.Save(s); }), text);
}

TEST_F(SweepTest, ABoundingAdvanceWithoutATargetEndsAtOnce) {
    // Without a level there is no graph to pick a target from.
    AreaTreeNode* area = nullptr;
    AiGroup& group = NewGroup(3, 2);
    BoundingAdvancePlan plan(group, area, 1);
    EXPECT_EQ(plan.Target(), nullptr);
    EXPECT_EQ(plan.Phase(), 0);
    EXPECT_FALSE(plan.Update(0.1f));
}

}  // namespace
}  // namespace w9
