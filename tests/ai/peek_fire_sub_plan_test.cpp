#include "ai/subplans/peek_fire_sub_plan.h"

#include <memory>
#include <string>

#include "ai/ai_fixture.h"
#include "ai/check_point_queries.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/step_out_order.h"
#include "ai/squad_ai_state.h"
#include "core/math/random.h"
#include "core/settings/game_complexity.h"

namespace w9 {
namespace {

class PeekFireTest : public AiTest {
protected:
    static std::unique_ptr<CheckPoint> Spot(const Vector3& position) {
        auto spot = std::make_unique<CheckPoint>();
        spot->Position = position;
        spot->Axis[0] = {1, 0, 0};
        spot->Axis[1] = {0, 0, 1};
        return spot;
    }
    void Kill(Monster& character) { character.Body().Health = 0; }

    std::unique_ptr<CheckPoint> m_Cover = Spot({0, 0, 0});
    std::unique_ptr<CheckPoint> m_Firing = Spot({0, 0, 3});
};

TEST_F(PeekFireTest, TheMemberStandingInCoverLeadsWhoeverJoinedFirst) {
    Monster& enemy = Make({0, 0, 30});
    Monster& far = Make({10, 0, 10});
    Monster& inCover = Make();
    inCover.SetPosition(m_Cover->StandPoint(PoseScale(inCover)));
    PeekFireSubPlan subPlan(m_Firing.get(), m_Cover.get(), {enemy.Id()}, nullptr);
    subPlan.AddMember(far.Id());
    EXPECT_EQ(subPlan.Leader(), far.Id());
    subPlan.AddMember(inCover.Id());
    EXPECT_EQ(subPlan.Leader(), inCover.Id());
    // Standing on the stand point is worth ((4 - 0) x 2)^2 = 64 over the walk there.
    EXPECT_GT(subPlan.ScoreLeaderCandidate(inCover), 64);
    subPlan.RemoveMember(inCover.Id());
    EXPECT_EQ(subPlan.Leader(), far.Id());
}

TEST_F(PeekFireTest, CorpsesAtTheFiringSpotKeepTheMembersAwayUnlessTheBehaviourIsPlain) {
    Monster& enemy = Make({0, 0, 30});
    Monster& member = Make({5, 0, 0});
    for (float x : {0.5f, -1.0f}) Kill(Make({x, 0, 3}));
    struct Case {
        bool plain;
        int mode;
    };
    for (Case c : {Case{false, PeekFireSubPlan::AvoidFiringSpot},
                   Case{true, PeekFireSubPlan::HoldAndWatch}}) {
        Installed<GameComplexity> complexity;
        complexity->SetFlag(9, c.plain);
        PeekFireSubPlan subPlan(m_Firing.get(), m_Cover.get(), {enemy.Id()}, nullptr);
        subPlan.AddMember(member.Id());
        MemberList released;
        EXPECT_TRUE(subPlan.Update(0.1f, released));
        EXPECT_EQ(subPlan.SupportMode(), c.mode) << c.plain;
    }
}

TEST_F(PeekFireTest, TheLeaderFiringFromTheSpotIsNotScaredByItsOwnSidesRounds) {
    Monster& enemy = Make({0, 0, 30});
    Monster& leader = Make({5, 0, 0});
    PeekFireSubPlan subPlan(m_Firing.get(), m_Cover.get(), {enemy.Id()}, nullptr);
    subPlan.AddMember(leader.Id());
    ASSERT_EQ(subPlan.Leader(), leader.Id());
    MemberList released;
    subPlan.Update(0.1f, released);
    EXPECT_FLOAT_EQ(AiOf(leader).OwnFireGrace, 1);
    leader.Update(0.25f, 0.25f);  // the character's tick counts it down
    EXPECT_FLOAT_EQ(AiOf(leader).OwnFireGrace, 0.75f);
}

TEST_F(PeekFireTest, TheSaveKeepsSpotsAndLeaderAndAPositionPastTheListNamesNone) {
    Monster& enemy = Make({0, 0, 30});
    Monster& gone = Make({40, 0, 0});
    Monster& leader = Make({6, 0, 0});
    m_Cover->Children.push_back(Spot({1, 0, 1}));
    PeekFireSubPlan subPlan(m_Firing.get(), m_Cover.get(), {enemy.Id()}, nullptr);
    subPlan.AddMember(leader.Id());
    subPlan.AddMember(gone.Id());
    ASSERT_EQ(subPlan.Leader(), leader.Id());  // second in the list, position 1
    auto load = [&](const std::string& text) {
        TextReader reader = TextReader::OverMemory(text);
        EXPECT_TRUE(reader.TestKeyword("SubPlan"));
        auto loaded = std::make_unique<PeekFireSubPlan>(nullptr);
        loaded->Load(reader);
        EXPECT_TRUE(reader.TestKeyword("After"));
        return loaded;
    };
    std::string text = Written([&](TextStream& s) {
        subPlan.Save(s);
        s.WriteKeyword("After");
    });
    std::unique_ptr<PeekFireSubPlan> loaded = load(text);
    EXPECT_EQ(loaded->Type(), SubPlanType::PeekFire);
    EXPECT_EQ(loaded->Leader(), leader.Id());
    EXPECT_FALSE(loaded->Second().IsValid());
    ASSERT_EQ(loaded->Enemies().size(), 1u);
    ASSERT_TRUE(loaded->CoverSpot());
    ExpectNear(loaded->CoverSpot()->Position, {0, 0, 0});
    EXPECT_EQ(loaded->CoverSpot()->Children.size(), 1u);
    ExpectNear(loaded->FiringSpot()->Position, {0, 0, 3});
    // A member that has gone is dropped when read, and the leader's position then lies past the
    // end of the list.
    m_Registry->RequestDelete(gone.Id());
    m_Registry->DeleteRequested();
    loaded = load(text);
    EXPECT_EQ(loaded->Members().size(), 1u);
    EXPECT_FALSE(loaded->Leader().IsValid());
}

TEST_F(PeekFireTest, AWayIsBlockedByAMateOnItOrByARunEndingNearItsEnd) {
    Monster& runner = Make();
    Monster& mate = Make({0, 0, 5});
    runner.SetSideIndex(3);
    mate.SetSideIndex(3);
    BoundingBox box;
    box.Min = {-0.3f, 0, -0.3f};
    box.Max = {0.3f, 1.8f, 0.3f};
    box.Refresh();
    runner.SetCollisionBox(box);
    mate.SetCollisionBox(box);
    MemberList members;
    EXPECT_FALSE(IsWayClear({0, 0, 10}, runner, members));
    EXPECT_TRUE(IsWayClear({10, 0, 0}, runner, members));
    MakeRunToPointOrder(members.emplace_front(0, mate.Id()).Orders, {10.5f, 0, 0});
    EXPECT_FALSE(IsWayClear({10, 0, 0}, runner, members));
    EXPECT_TRUE(IsWayClear({12, 0, 0}, runner, members));
}

TEST_F(PeekFireTest, AStepOutComesBackFromTheSaveWithOrWithoutItsPoint) {
    Monster& target = Make({3, 0, 9});
    OrderList list;
    PushOrder(list, CharacterOrderType::StepOutToFire, {1, 0, 0},
              StepOutRecord{MoveMode::SideStep, Pose::Stand, target.Id(), {2, 0, 8}});
    std::string text = Written([&](TextStream& s) { SaveOrderList(s, list); });
    for (bool older : {false, true}) {
        std::string saved = text;
        if (older) saved = saved.substr(0, saved.find("TD"));
        TextReader reader = TextReader::OverMemory(saved);
        OrderList loaded = LoadOrderList(reader);
        ASSERT_EQ(loaded.size(), 1u);
        const StepOutRecord* record = loaded.front().DataAs<StepOutRecord>();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Gait, MoveMode::SideStep);
        EXPECT_EQ(record->Pose, Pose::Stand);
        EXPECT_EQ(record->Target, target.Id());
        ExpectNear(record->TargetPoint, older ? Vector3{3, 0, 9} : Vector3{2, 0, 8});
    }
    // With nothing in the way there is nothing to step out for.
    Monster& shooter = Make();
    OrderList orders;
    EXPECT_FALSE(MakeStepOutToFireOrderAt(shooter, target, orders, GameRandom()));
    EXPECT_TRUE(orders.empty());
}

}  // namespace
}  // namespace w9
