#include <memory>

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/item_scoring.h"
#include "ai/plans/retreat_plans.h"
#include "ai/subplans/sub_plan.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/motion/leg_checks.h"
#include "multiplayer/side_manager.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class RetreatTest : public AiTest {
protected:
    Monster& Member(const Vector3& at) { return Join(m_Group, at); }
    static MemberList Offer(MonsterId id) {
        MemberList list;
        list.emplace_front(0, id);
        return list;
    }
    static CheckPoint Point(float x, float z) {
        CheckPoint point;
        point.Position = {x, 0, z};
        return point;
    }

    AiGroup& m_Group = *m_Ai->Sides[1].Groups.emplace_back(std::make_unique<AiGroup>(1, 0, 0));
};

TEST_F(RetreatTest, AThreatIsListedOnceAndOnlyANewOneRebuildsTheRoutes) {
    Member({0, 0, 0});
    Monster& enemy = Make({30, 0, 0});
    RetreatPlan plan(m_Group);
    EXPECT_EQ(plan.State(), PlanState::Retreating);
    EXPECT_FALSE(plan.UsesLevelGraph);
    GroupMember& entry = m_Group.Members().front();
    PushOrder(entry.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(1));
    MemberList first = Offer(enemy.Id());
    EXPECT_TRUE(plan.AcceptAttackTargets(first));
    EXPECT_EQ(plan.Threats().size(), 1u);
    EXPECT_TRUE(entry.Orders.empty()) << "the routes were rebuilt";
    EXPECT_FLOAT_EQ(plan.Timer, 8);
    plan.Timer = 1;
    PushOrder(entry.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(1));
    MemberList again = Offer(enemy.Id());
    EXPECT_TRUE(plan.AcceptAttackTargets(again));
    EXPECT_EQ(plan.Threats().size(), 1u);
    EXPECT_FLOAT_EQ(plan.Timer, 1);
    EXPECT_EQ(entry.Orders.size(), 1u);
}

TEST_F(RetreatTest, AnEdgeIsExposedWhereAThreatStandsCloseAhead) {
    Member({0, 0, 0});
    Monster& enemy = Make({10, 0, 3});
    RetreatPlan plan(m_Group);
    MemberList offered = Offer(enemy.Id());
    plan.AcceptAttackTargets(offered);
    CheckPoint a = Point(0, 0), b = Point(20, 0), behind = Point(-20, 0);
    EXPECT_TRUE(plan.IsRouteEdgeExposed(a, b, 20));
    EXPECT_FALSE(plan.IsRouteEdgeExposed(a, b, 1.5f)) << "too short an edge to matter";
    EXPECT_FALSE(plan.IsRouteEdgeExposed(a, behind, 20));
    // Routes ask the plan of the walker that keeps to its region, and no one else's.
    Monster& walker = Make();
    EXPECT_TRUE(RouteEdgeFilter(walker, a, b, 20));
    AiOf(walker).RouteOwner = &plan;
    EXPECT_FALSE(RouteEdgeFilter(walker, a, b, 20));
    EXPECT_TRUE(RouteEdgeFilter(walker, a, behind, 20));
}

TEST_F(RetreatTest, AWalkerThatAvoidsThreatsKeepsOffTheEdgesItsEnemiesCover) {
    Installed<SideManager> sides;
    int local = sides->CreateLocalSide();
    int other = sides->AddSide(true);
    sides->SetRelation(local, other, Relation::Enemy);
    Monster& walker = Make();
    sides->AddMonster(walker);
    walker.SetSideIndex(local);
    Monster& mate = Make({10, 0, -3});
    sides->AddMonster(mate);
    mate.SetSideIndex(local);
    CheckPoint a = Point(0, 0), b = Point(20, 0), behind = Point(-20, 0);
    {
        AvoidingThreats careful(walker);
        EXPECT_FALSE(IsRouteEdgeThreatened(walker, a, b, 20)) << "a friend is no threat";
    }
    Monster& enemy = Make({10, 0, 3});
    sides->AddMonster(enemy);
    enemy.SetSideIndex(other);
    EXPECT_FALSE(IsRouteEdgeThreatened(walker, a, b, 20)) << "the walker does not avoid them";
    {
        AvoidingThreats careful(walker);
        EXPECT_TRUE(IsRouteEdgeThreatened(walker, a, b, 20));
        EXPECT_FALSE(IsRouteEdgeThreatened(walker, a, b, 1.5f)) << "too short an edge to matter";
        EXPECT_FALSE(IsRouteEdgeThreatened(walker, a, behind, 20));
    }
    EXPECT_FALSE(IsRouteEdgeThreatened(walker, a, b, 20)) << "the flag goes with the move";
}

TEST_F(RetreatTest, TheRoutePlannerWalksThroughCharactersMarkedPassable) {
    Installed<SideManager> sides;
    int local = sides->CreateLocalSide();
    Monster& mover = Make();
    Monster& blocker = Make({0.2f, 0, 5});
    for (Monster* m : {&mover, &blocker}) {
        sides->AddMonster(*m);
        m->SetSideIndex(local);
    }
    const BoundingBox& box = mover.CollisionBox();
    auto check = [&] {
        BeginPlanPass(mover);
        return CheckLegForCharacters({0, 0, 0}, {0, 0, 10}, mover, false, box, nullptr, false);
    };
    EXPECT_EQ(check(), LegCheck::Blocked);
    {
        PassableForPlanner passable({blocker.Id()});
        EXPECT_TRUE(IsPassableForPlanner(blocker));
        EXPECT_EQ(check(), LegCheck::Free);
    }
    EXPECT_FALSE(IsPassableForPlanner(blocker));
    EXPECT_EQ(check(), LegCheck::Blocked) << "the mark goes with the move";
}

TEST_F(RetreatTest, TheRetreatLeadsAwayFromTheThreats) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(SmallField, "Field", folder.Path(), *levels);
    ASSERT_GT(CurrentLevel()->CheckPoints().Size(), 2u);
    Monster& member = Member({0, 0, 0});
    Monster& enemy = Make({15, 0, 0});
    MemberList threats = Offer(enemy.Id());
    EXPECT_EQ(ChooseRetreatCheckPoint(member, {}), nullptr);
    const CheckPoint* away = ChooseRetreatCheckPoint(member, threats);
    ASSERT_TRUE(away);
    EXPECT_LT(away->Position.X, 0);
}

}  // namespace
}  // namespace w9
