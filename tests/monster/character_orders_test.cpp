#include "character_fixture.h"
#include "monster/orders/order_remarks.h"

namespace w9 {
namespace {

using K = ActionKind;

class CharacterOrdersTest : public CharacterTest {};

TEST_F(CharacterOrdersTest, AskingForThePoseInEffectDropsOnlyPendingPoseChanges) {
    Monster& standing = Make();
    standing.QueueSetPose(Pose::Sit, MoveMode::Walk, true);
    ASSERT_EQ(Kinds(standing), (std::vector{K::SetPose}));
    standing.QueueSetPose(Pose::Stand, MoveMode::Walk, true);
    EXPECT_TRUE(standing.Actions().empty());

    // A waiting move is not a pending pose change: it stays.
    Monster& walker = Make();
    walker.EnqueueActions(List({Move({0, 0, 0}, {0, 0, 3}, 3)}));
    walker.QueueSetPose(Pose::Stand, MoveMode::Walk, true);
    EXPECT_EQ(Kinds(walker), (std::vector{K::Move}));
}

TEST_F(CharacterOrdersTest, AnImmediatePoseChangeGoesBeforeTheWaitingMoves) {
    Monster& walker = Make();
    walker.EnqueueActions(List({Move({0, 0, 0}, {0, 0, 3}, 3)}));
    walker.QueueSetPose(Pose::Sit, MoveMode::Walk, false);
    ASSERT_EQ(walker.Actions().front().Kind(), K::SetPose);
    EXPECT_EQ(walker.GetQueuedPose(), Pose::Sit);
    ExpectNear(walker.GetQueuedEndPosition(), {0, 0, 3});
    // The move is walked crouching now.
    const ActionNode& move = walker.Actions().back();
    ASSERT_EQ(move.Kind(), K::Move);
    EXPECT_EQ(DecodeMoveAnimation(move.As<action::Move>()->Animation).PoseValue, Pose::Sit);
}

TEST_F(CharacterOrdersTest, StandingUpAndLyingDownAgainBeforeEitherStartsLeavesNothing) {
    Monster& lying = Make();
    lying.SetPose(Pose::Lay);
    lying.QueueSetPose(Pose::Stand, MoveMode::Walk, false);
    ASSERT_FALSE(lying.Actions().empty());
    lying.QueueSetPose(Pose::Lay, MoveMode::Walk, false);
    EXPECT_TRUE(lying.Actions().empty());
}

TEST_F(CharacterOrdersTest, HandlingTimeDependsOnDexterity) {
    struct Case {
        int Dexterity;
        float Expected;
    };
    // h = 2 s: sqrt(100 / s) h above 9, 3.6 h up to 9.
    for (const Case& c : {Case{100, 2.0f}, Case{25, 4.0f}, Case{10, 2.0f * 3.1622777f},
                          Case{9, 7.2f}, Case{0, 7.2f}})
        EXPECT_NEAR(HandlingTimeWithSkill(2.0f, c.Dexterity), c.Expected, 1e-4f) << c.Dexterity;
}

TEST_F(CharacterOrdersTest, ItemHandlingTakesLongerForThePlayersPeople) {
    Monster& character = Make();
    character.QueueItemHandling(1, nullptr, nullptr, false);
    ASSERT_EQ(Kinds(character), (std::vector{K::UseItem}));
    const ActionNode& node = character.Actions().front();
    // Not a computer side: three times 0.1 s a unit.
    EXPECT_NEAR(node.Total, 0.3f, 1e-5f);
    EXPECT_FALSE(node.Cancellable);
}

TEST(OrderRemarks, ConfirmationChanceByKind) {
    EXPECT_EQ(ConfirmationChance(OrderRemark::Move, 5.0f), 0.0f);
    EXPECT_EQ(ConfirmationChance(OrderRemark::Move, 5.1f), 0.5f);
    EXPECT_EQ(ConfirmationChance(OrderRemark::Melee, 0), 0.2f);
    EXPECT_EQ(ConfirmationChance(OrderRemark::Use, 0), 0.3f);
    EXPECT_EQ(ConfirmationChance(OrderRemark::Launcher, 0), 0.5f);
    EXPECT_EQ(ConfirmationChance(OrderRemark::Fire, 100), 0.4f);
}

}  // namespace
TEST_F(CharacterOrdersTest, AVictoryPoseNeedsAStandingCharacterNotBeingKnockedAbout) {
    Monster& winner = Make({2, 0, 3});
    winner.Actions().push_back(Move({2, 0, 3}, {4, 0, 3}, 1));
    winner.QueueVictory(2.0f);
    ASSERT_EQ(Kinds(winner), (std::vector<ActionKind>{ActionKind::Victory}));
    EXPECT_FLOAT_EQ(winner.Head()->Remaining, 2.0f);
    EXPECT_FLOAT_EQ(winner.Head()->Total, 2.0f);
    ExpectNear(winner.Head()->Destination, {2, 0, 3});

    Monster& lying = Make();
    lying.SetPose(Pose::Lay);
    lying.QueueVictory(2.0f);
    EXPECT_FALSE(lying.HasActions());

    Monster& hurt = Make();
    hurt.Actions().push_back(ActionNode{action::HitReaction{}, {}, {}, 1});
    hurt.QueueVictory(2.0f);
    EXPECT_EQ(Kinds(hurt), (std::vector<ActionKind>{ActionKind::HitReaction}));
}

}  // namespace w9
