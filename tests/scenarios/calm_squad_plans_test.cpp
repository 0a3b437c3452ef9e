// The plans of groups that are not fighting, played in the yard: a calm group watches, a patrol
// walks its round, a group without plans of its own stays as it is, a found body is looked at,
// and the plans that scripts put on a group hold or pursue.
#include "ai/ai_group.h"
#include "ai/orders/character_order.h"
#include "ai/plans/investigate_plan.h"
#include "ai/squad_ai_driver.h"
#include "core/math/angles.h"
#include "scenarios/arena_fixture.h"

namespace w9 {
namespace {

using CalmPlansTest = ArenaTest;

bool AllHaveOrder(const AiGroup& group, CharacterOrderType type) {
    for (const GroupMember& member : group.Members())
        if (!HasOrderOfType(member.Orders, type)) return false;
    return !group.Members().empty();
}

TEST_F(CalmPlansTest, ACalmGroupWatchesTillAWeaponPointsAtItThenFights) {
    hero->SetPosition(Ground(-30, 30));
    std::vector<Monster*> guards =
        Spawn(Behaviour::Search, Basic, {{{0, 0, -6}}, {{3, 0, -6}}}, Relation::Neutral);
    ASSERT_EQ(guards.size(), 2u);
    ASSERT_TRUE(PlayUntil(60, [&] { return TopPlanType(*guards[0]) == PlanType::Watch; }));
    Play(30);
    AiGroup* group = GroupOf(*guards[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(AllHaveOrder(*group, CharacterOrderType::IdleWatch));

    // The hero comes within 6 m of the first and holds his rifle on him.
    Monster& watcher = *guards[0];
    hero->SetPosition(Ground(watcher.Position().X, watcher.Position().Z + 6));
    hero->SetOrientation({0, HeadingTo(hero->Position(), watcher.Position()), 0});
    hero->QueueAction(action::Wait{FireMode::RoughFire}, hero->Position(), hero->Position(), 30);
    ASSERT_TRUE(PlayUntil(600, [&] { return TopPlanType(watcher) != PlanType::Watch; }));
    hero->CancelActions(CancelScope::All);
    // Threatened, the watcher turns on the player's side, and his group fights the hero.
    EXPECT_TRUE(watcher.SeesAsEnemy(*hero));
    EXPECT_TRUE(PlayUntil(120, [&] { return TopPlanType(watcher) == PlanType::Attack; }))
        << int(TopPlanType(watcher));
}

TEST_F(CalmPlansTest, APatrolWalksItsRoundFromPointToPoint) {
    hero->SetPosition(Ground(-30, 30));
    std::vector<Vector3> route = {Ground(10, -4), Ground(10, 12), Ground(-6, 12)};
    std::vector<Monster*> patrol = Spawn(Behaviour::Patrol, Basic, {{{-6, 0, -4}}, {{-8, 0, -4}}},
                                         Relation::Neutral, int(GlobalSide::Side5), route);
    ASSERT_EQ(patrol.size(), 2u);
    ASSERT_TRUE(
        PlayUntil(60, [&] { return TopPlanType(*patrol[0]) == PlanType::CheckPointRound; }));
    // In a minute and a half each point of the round is passed within 3 m by a patroller.
    std::vector<bool> passed(route.size(), false);
    for (int frame = 0; frame < 90 * 60; ++frame) {
        Play(1);
        for (std::size_t i = 0; i < route.size(); ++i)
            for (Monster* member : patrol)
                passed[i] = passed[i] || Length(member->Position() - route[i]) < 3;
    }
    for (std::size_t i = 0; i < route.size(); ++i) EXPECT_TRUE(passed[i]) << "point " << i;
    EXPECT_EQ(TopPlanType(*patrol[0]), PlanType::CheckPointRound);
}

TEST_F(CalmPlansTest, AGroupWithoutPlansOfItsOwnStaysTillItGetsABehaviour) {
    hero->SetPosition(Ground(-30, 30));
    std::vector<Monster*> group =
        Spawn(Behaviour::NoReaction, Basic, {{{4, 0, 4}}, {{6, 0, 4}}}, Relation::Neutral);
    ASSERT_EQ(group.size(), 2u);
    ASSERT_TRUE(PlayUntil(60, [&] { return TopPlanType(*group[0]) == PlanType::OwnOrders; }));
    Vector3 before = group[0]->Position();
    Play(600);
    EXPECT_LT(Length(group[0]->Position() - before), 0.5f) << "nobody sends him anywhere";
    EXPECT_EQ(TopPlanType(*group[0]), PlanType::OwnOrders);
    // A behaviour of its own drops the calm plan; the group watches next.
    AiGroup* ai = GroupOf(*group[0]);
    ASSERT_NE(ai, nullptr);
    ai->SetBehaviourInfo(BehaviourInfo{int(BehaviourKind::Default), {}});
    EXPECT_TRUE(PlayUntil(60, [&] { return TopPlanType(*group[0]) == PlanType::Watch; }));
}

TEST_F(CalmPlansTest, AFriendFoundDeadIsLookedAtThenTheWatchGoesOn) {
    hero->SetPosition(Ground(-30, 30));
    std::vector<Monster*> guards =
        Spawn(Behaviour::Search, Basic,
              {{{0, 0, -6}, true, {2, 0, 0}}, {{4, 0, -6}, true, {2, 0, 0}}, {{2, 0, 0}}},
              Relation::Neutral);
    ASSERT_EQ(guards.size(), 3u);
    ASSERT_TRUE(PlayUntil(60, [&] { return TopPlanType(*guards[0]) == PlanType::Watch; }));
    Monster& body = *guards[2];
    Vector3 where = body.Position();
    body.Die();
    Monster& friendOf = *guards[0];
    ASSERT_TRUE(PlayUntil(600, [&] { return TopPlanType(friendOf) == PlanType::Investigate; }));
    auto* plan = static_cast<InvestigatePlan*>(GroupOf(friendOf)->TopPlan());
    Monster* finder = FindMonsterById(plan->Finder());
    ASSERT_NE(finder, nullptr);
    // The finder walks to the body and searches the ground there; then the group watches again.
    float nearest = Length(finder->Position() - where);
    bool searched = false;
    ASSERT_TRUE(PlayUntil(60 * 60, [&] {
        nearest = std::min(nearest, Length(finder->Position() - where));
        if (TopPlanType(friendOf) != PlanType::Investigate) return true;
        searched =
            searched || static_cast<InvestigatePlan*>(GroupOf(friendOf)->TopPlan())->Searched();
        return false;
    }));
    EXPECT_LT(nearest, 1.5f);
    EXPECT_TRUE(searched);
    EXPECT_EQ(TopPlanType(friendOf), PlanType::Watch);
}

TEST_F(CalmPlansTest, AScriptedPursuitChasesItsManTillHeIsGoneAndAScriptedIdleHolds) {
    hero->SetPosition(Ground(-30, 30));
    // Hunters without orders of their own: a pursuit gives chase orders to members without
    // orders.
    std::vector<Monster*> hunters =
        Spawn(Behaviour::NoReaction, Basic, {{{-10, 0, -10}}, {{-12, 0, -10}}}, Relation::Neutral);
    std::vector<Monster*> quarry = Spawn(Behaviour::NoReaction, Basic, {{{14, 0, -4}, false}},
                                         Relation::Neutral, int(GlobalSide::Side6));
    ASSERT_EQ(hunters.size(), 2u);
    ASSERT_EQ(quarry.size(), 1u);
    Play(10);
    AiGroup* group = GroupOf(*hunters[0]);
    ASSERT_NE(group, nullptr);
    StartScriptedPursuitPlan(*group, *quarry[0]);
    ASSERT_EQ(TopPlanType(*hunters[0]), PlanType::ScriptedPursuit);
    float start = Length(hunters[0]->Position() - quarry[0]->Position());
    Play(600);
    EXPECT_LT(Length(hunters[0]->Position() - quarry[0]->Position()), start - 8);
    quarry[0]->Die();
    EXPECT_TRUE(
        PlayUntil(120, [&] { return TopPlanType(*hunters[0]) != PlanType::ScriptedPursuit; }));

    // The scripted idle plan holds the group still, and a new behaviour does not drop it.
    group = GroupOf(*hunters[0]);
    ASSERT_NE(group, nullptr);
    StartScriptedIdlePlan(*group);
    group->SetBehaviourInfo(BehaviourInfo{int(BehaviourKind::Default), {}});
    Vector3 before = hunters[1]->Position();
    Play(300);
    EXPECT_EQ(TopPlanType(*hunters[0]), PlanType::ScriptedIdle);
    EXPECT_LT(Length(hunters[1]->Position() - before), 1.0f);
}

}  // namespace
}  // namespace w9
