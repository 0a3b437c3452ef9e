#include <memory>

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/plans/check_point_round_plan.h"
#include "ai/plans/investigate_plan.h"
#include "ai/plans/own_orders_plans.h"
#include "ai/plans/plan_helpers.h"
#include "level/nav/check_point.h"

namespace w9 {
namespace {

class CalmPlanTest : public AiTest {
protected:
    // A member that is busy with a long wait, so that its orders stay for the test to read.
    Monster& Member(const Vector3& at) {
        Monster& character = Make(at);
        character.SetSideIndex(1);
        m_Group.AddMember(1, character.Id());
        character.QueueAction(action::Wait{}, at, at, 100);
        return character;
    }
    OrderList& OrdersOf(const Monster& character) {
        return FindMember(m_Group.Members(), character.Id())->Orders;
    }
    void SetRoute(std::initializer_list<Vector3> points) {
        BehaviourInfo info{int(BehaviourKind::Route), {}};
        for (const Vector3& at : points) {
            auto point = std::make_unique<CheckPoint>();
            point->Position = at;
            info.Route.push_back(CheckPointRef{nullptr, std::move(point)});
        }
        m_Group.SetBehaviourInfo(std::move(info));
    }
    template <class T, class... Args>
    T& Push(Args&&... args) {
        return static_cast<T&>(m_Group.PushPlan(std::make_unique<T>(m_Group, args...)));
    }

    // The group stands in its side's slot, where a loaded plan finds it again.
    AiGroup& m_Group = *m_Ai->Sides[1].Groups.emplace_back(std::make_unique<AiGroup>(1, 0, 0));
};

TEST_F(CalmPlanTest, MembersSetOffOneAfterAnotherOnTheirRound) {
    SetRoute({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // Newest first: c, b, a. The last member stands at the last point, c away from every point.
    Monster& a = Member({20, 0, 0});
    Monster& b = Member({0.5f, 0, 0});
    Monster& c = Member({5, 0, 5});
    auto& plan = Push<CheckPointRoundPlan>();
    ASSERT_EQ(plan.Current(), c.Id());
    // c stands at no point: it is sent to the first and stays the one being started.
    EXPECT_TRUE(plan.Update(0.1f));
    EXPECT_EQ(plan.Current(), c.Id());
    ASSERT_EQ(OrdersOf(c).size(), 1u);
    EXPECT_EQ(OrdersOf(c).front().Type, CharacterOrderType::GoToPoint);
    EXPECT_TRUE(OrdersOf(b).empty());
    // Once it is there, the next member starts.
    c.SetPosition({0, 0, 0});
    OrdersOf(c).clear();
    plan.Update(0.1f);
    EXPECT_EQ(plan.Current(), b.Id());
    ExpectNear(OrdersOf(c).front().Position, {10, 0, 0});
    plan.Update(0.1f);
    EXPECT_EQ(plan.Current(), a.Id());
    // b counts as arrived within 0.6 m of its point.
    ExpectNear(OrdersOf(b).front().Position, {10, 0, 0});
    plan.Update(0.1f);
    EXPECT_FALSE(plan.StartingUp());
    // From the last point the round goes back to the first.
    ExpectNear(OrdersOf(a).front().Position, {0, 0, 0});
    m_Group.SetBehaviourInfo(BehaviourInfo{});
    EXPECT_EQ(m_Group.TopPlan(), nullptr);
}

TEST_F(CalmPlanTest, TheRoundsStartingMemberIsKeptInTheSave) {
    SetRoute({{0, 0, 0}});
    Member({3, 0, 0});
    Monster& second = Member({4, 0, 0});
    Member({5, 0, 0});
    auto& plan = Push<CheckPointRoundPlan>();
    plan.RemoveMember(m_Group.Members().front().Character);
    EXPECT_EQ(plan.Current(), second.Id());
    std::string text = Written([&](TextStream& s) { plan.Save(s); });
    EXPECT_NE(text.find("STARTUP"), std::string::npos);
    TextReader reader = TextReader::OverMemory(text);
    reader.SkipKeyword("Plan");
    CheckPointRoundPlan loaded;
    loaded.Load(reader);
    EXPECT_EQ(loaded.Group(), &m_Group);
    EXPECT_TRUE(loaded.StartingUp());
    EXPECT_EQ(loaded.Current(), second.Id());
}

TEST_F(CalmPlanTest, APositionBeyondTheMemberListNamesNobody) {
    Member({0, 0, 0});
    TextReader reader = TextReader::OverMemory("7 NoRef");
    EXPECT_FALSE(ReadMemberRef(reader, &m_Group));
    EXPECT_FALSE(ReadMemberRef(reader, &m_Group));
}

TEST_F(CalmPlanTest, OwnOrdersLastWhileTheBehaviourHasNoPlansOfItsOwn) {
    Member({0, 0, 0});
    const std::pair<BehaviourKind, bool> cases[] = {
        {BehaviourKind::OwnOrders, true},    {BehaviourKind::Route, false},
        {BehaviourKind::Default, false},     {BehaviourKind::Flanking, true},
        {BehaviourKind::Aggressive6, false}, {BehaviourKind::Aggressive7, false},
    };
    for (const auto& [kind, lasts] : cases) {
        m_Group.SetBehaviourInfo(BehaviourInfo{int(kind), {}});
        EXPECT_EQ(Push<OwnOrdersPlan>().Update(0.1f), lasts) << int(kind);
    }
}

TEST_F(CalmPlanTest, APursuitEndsWhenItsTargetFalls) {
    Monster& target = Make({30, 0, 0});
    Monster& hunter = Member({0, 0, 0});
    auto& plan = Push<ScriptedPursuitPlan>(target.Id());
    EXPECT_EQ(plan.State(), PlanState::Scripted);
    EXPECT_TRUE(plan.Update(0.1f));
    ASSERT_FALSE(OrdersOf(hunter).empty());
    EXPECT_EQ(OrdersOf(hunter).front().Type, CharacterOrderType::ChaseCharacter);
    m_Registry->RequestDelete(target.Id());
    EXPECT_FALSE(plan.Update(0.1f));
}

TEST_F(CalmPlanTest, TheFinderSearchesOnceAndTheNextIdleTurnEnds) {
    Monster& body = Make({10, 0, 0});
    Monster& finder = Member({9, 0, 0});
    Monster& other = Member({0, 0, 0});
    auto& plan = Push<InvestigatePlan>(body.Position(), body.Id(), finder.Id());
    EXPECT_TRUE(plan.Update(0.1f));
    EXPECT_TRUE(plan.Searched());
    EXPECT_EQ(OrdersOf(finder).front().Type, CharacterOrderType::SearchGroundAndWait);
    EXPECT_EQ(OrdersOf(other).back().Type, CharacterOrderType::ChaseCharacter);
    std::string text = Written([&](TextStream& s) { plan.Save(s); });
    OrdersOf(finder).clear();
    EXPECT_FALSE(plan.Update(0.1f));
    EXPECT_TRUE(OrdersOf(other).empty());
    // The save names the body by where it lies and the finder by id.
    TextReader reader = TextReader::OverMemory(text);
    reader.SkipKeyword("Plan");
    InvestigatePlan loaded;
    loaded.Load(reader);
    EXPECT_EQ(loaded.Body(), body.Id());
    EXPECT_EQ(loaded.Finder(), finder.Id());
    EXPECT_TRUE(loaded.Searched());
    EXPECT_EQ(Written([&](TextStream& s) { loaded.Save(s); }),
              Written([&](TextStream& s) { plan.Save(s); }));
}

TEST_F(CalmPlanTest, ReportedEnemiesAreRefusedAndEndTheInvestigation) {
    Monster& body = Make({10, 0, 0});
    Monster& finder = Member({0, 0, 0});
    auto& plan = Push<InvestigatePlan>(body.Position(), body.Id(), finder.Id());
    MemberList enemies;
    enemies.emplace_front(0, Make().Id());
    EXPECT_FALSE(plan.AcceptAttackTargets(enemies));
    EXPECT_EQ(enemies.size(), 1u);
    EXPECT_FALSE(plan.Update(0.1f));
}

}  // namespace
}  // namespace w9
