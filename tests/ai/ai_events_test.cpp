#include "ai/ai_events.h"

#include <memory>

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/orders/personal_order.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

class EventTest : public AiTest {
protected:
    AiGroup& AddGroup(int side) {
        auto& groups = m_Ai->Sides[side].Groups;
        groups.push_back(std::make_unique<AiGroup>(side, int(groups.size()), 0));
        return *groups.back();
    }
};

TEST_F(EventTest, AReportedEnemyIsListedOncePerGroupAndMarksTheForcePoint) {
    Monster& enemy = Make({3, 0, 4});
    AddGroup(0);
    for (int i = 0; i < 2; ++i) PostAiEvent(0, 0, AiEventKind::EnemyReported, nullptr, &enemy);
    PostAiEvent(0, -1, AiEventKind::EnemyReported, nullptr, &enemy);
    const SideAiState& side = m_Ai->Sides[0];
    ASSERT_EQ(side.ReportedEnemies.size(), 1u);
    EXPECT_EQ(side.ReportedEnemies.front().Character, enemy.Id());
    EXPECT_EQ(side.ReportedEnemies.front().Role, 0);
    EXPECT_TRUE(side.ForceCheckPoint);
    ExpectNear(side.ForcePoint, {3, 0, 4});
    // Without the enemy the report is ignored.
    PostAiEvent(1, 0, AiEventKind::EnemyReported, nullptr, nullptr);
    EXPECT_FALSE(m_Ai->Sides[1].ForceCheckPoint);
}

TEST_F(EventTest, AKilledMemberLeavesItsGroupAndWaitsToBeFound) {
    Monster& dead = Make();
    AiGroup& group = AddGroup(2);
    group.AddMember(1, dead.Id());
    PostAiEvent(2, 0, AiEventKind::MemberKilled, &dead, nullptr);
    EXPECT_TRUE(group.Members().empty());
    ASSERT_EQ(m_Ai->UnknownDeads.size(), 1u);
    EXPECT_EQ(m_Ai->UnknownDeads.front().Role, 2);
    dead.RemoveAllReferences();  // the body is taken off the level: nobody will find it
    EXPECT_TRUE(m_Ai->UnknownDeads.empty());
}

TEST_F(EventTest, EventsWaitWhilePostingIsOffAndNeedASpotterInAGroup) {
    Monster& spotter = Make();
    Monster& enemy = Make();
    AddGroup(0).AddMember(1, spotter.Id());
    m_Ai->EventsPosted = false;
    PostAiEvent(0, 0, AiEventKind::EnemyReported, nullptr, &enemy);
    EXPECT_TRUE(m_Ai->Sides[0].ReportedEnemies.empty());
    m_Ai->EventsPosted = true;
    Monster& loner = Make();
    PostAiEvent(0, 0, AiEventKind::SpottedEnemy, &loner, &enemy);
    EXPECT_TRUE(m_Ai->Sides[0].ReportedEnemies.empty());
    PostAiEvent(0, 0, AiEventKind::SpottedEnemy, &spotter, &enemy);
    EXPECT_EQ(m_Ai->Sides[0].ReportedEnemies.size(), 1u);
}

TEST_F(EventTest, AManSentAtAGroupMemberHandToHandIsReportedToItsSide) {
    Installed<SideManager> sides;
    const int enemySide = sides->AddSide(true);
    sides->SetRelation(sides->LocalSide(), enemySide, Relation::Enemy);
    sides->SetRelation(enemySide, sides->LocalSide(), Relation::Enemy);
    Monster& attacker = Make({0, 0, -3});
    attacker.SetSideIndex(sides->LocalSide());
    Monster& target = Make();
    target.SetSideIndex(enemySide);
    AddGroup(enemySide).AddMember(1, target.Id());
    target.SetAssignedToGroup(0);
    target.AlertMeleeTarget(attacker);
    const MemberList& reported = m_Ai->Sides[enemySide].ReportedEnemies;
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().Character, attacker.Id());
}

TEST_F(EventTest, ALineOfFireFromTheSameOriginOnlyLastsLonger) {
    AddLineOfFireWarning(2, 1, {1, 2, 3}, {5, 0, 0}, {6, 0, 0}, 1);
    AddLineOfFireWarning(2, 1, {1, 2, 3}, {9, 0, 0}, {9, 0, 0}, 0.5f);
    ASSERT_EQ(m_Ai->Warnings.size(), 1u);
    EXPECT_FLOAT_EQ(m_Ai->Warnings.front().Time, 1);
    AddLineOfFireWarning(2, 1, {1, 2, 3}, {9, 0, 0}, {9, 0, 0}, 3);
    EXPECT_FLOAT_EQ(m_Ai->Warnings.front().Time, 3);
    AddGlobalWarning(1, 4, {}, {2, 0, 2}, 4);
    EXPECT_EQ(m_Ai->Warnings.size(), 2u);
    ExpectNear(m_Ai->Warnings.front().SecondPoint, {2, 0, 2});
}

TEST_F(EventTest, APersonalOrderEndsOnceItsListIsDoneUnlessItLastsItsTime) {
    Monster& character = Make();
    int ended = 0;
    for (bool endWhenDone : {true, false}) {
        ended = 0;
        PersonalOrder& order = ReplacePersonalOrder(character);
        order.TimeLeft = 5;
        order.EndWhenDone = endWhenDone;
        order.OnEnd = [&](Monster&) { ++ended; };
        RunPersonalOrder(character, 1);
        EXPECT_EQ(HasPersonalOrder(character), !endWhenDone);
        EXPECT_EQ(ended, endWhenDone ? 1 : 0);
    }
    for (int i = 0; i < 4; ++i) RunPersonalOrder(character, 1);
    EXPECT_FALSE(HasPersonalOrder(character));
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace w9
