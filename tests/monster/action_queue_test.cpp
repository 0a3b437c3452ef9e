#include "monster/actions/action_queue.h"

#include "character_fixture.h"
#include "core/math/angles.h"

namespace w9 {
namespace {

using K = ActionKind;

class ActionQueueTest : public CharacterTest {};

TEST_F(ActionQueueTest, PoseChangesPassThroughSittingAndReachTheWantedPose) {
    Monster& lying = Make();
    lying.SetPose(Pose::Lay);
    lying.EnqueueActions(List({SetPose(Pose::Stand)}));
    ASSERT_EQ(Kinds(lying), (std::vector{K::SetPose, K::SetPose}));
    EXPECT_EQ(lying.Actions().front().As<action::SetPose>()->Wanted, Pose::Sit);
    EXPECT_EQ(lying.Actions().back().As<action::SetPose>()->Wanted, Pose::Stand);
    EXPECT_EQ(lying.GetQueuedPose(), Pose::Stand);

    // Asking for what the queue already ends in changes nothing; sitting down is one step.
    lying.EnqueueActions(List({SetPose(Pose::Stand)}));
    EXPECT_EQ(lying.Actions().size(), 2u);
    Monster& standing = Make();
    standing.EnqueueActions(List({SetPose(Pose::Sit)}));
    EXPECT_EQ(Kinds(standing), (std::vector{K::SetPose}));
}

TEST_F(ActionQueueTest, AMoveAwayFromTheQueuedEndGetsAnApproachInFront) {
    struct Case {
        float Offset;
        std::vector<ActionKind> Expected;
    };
    // The moves go along +z, which the character already faces.
    for (const Case& c : {Case{0.05f, {K::Move}}, Case{0.2f, {K::Turn, K::Move, K::Move}}}) {
        Monster& walker = Make({0, 0, 0});
        walker.EnqueueActions(List({Move({0, 0, c.Offset}, {0, 0, 5}, 5)}));
        EXPECT_EQ(Kinds(walker), c.Expected) << c.Offset;
        ExpectNear(walker.GetQueuedEndPosition(), {0, 0, 5});
    }
}

TEST_F(ActionQueueTest, TurnsTakeTheShortWayAndStartWhereTheQueueFaces) {
    Monster& character = Make();
    character.SetOrientation({0, 0.1f, 0});
    character.EnqueueActions(List({Turn(0.1f, 6.2f, 1)}));
    const ActionNode& turn = character.Actions().front();
    EXPECT_NEAR(turn.Origin.Y, 0.1f, 1e-5f);
    EXPECT_NEAR(turn.Destination.Y, 6.2f - TwoPi, 1e-4f);

    // A turn given from a stale heading starts from the queued one instead.
    character.EnqueueActions(List({Turn(3.0f, 1.0f, 1)}));
    EXPECT_NEAR(character.Actions().back().Origin.Y, 6.2f, 1e-4f);
    EXPECT_NEAR(character.Actions().back().Destination.Y, 1.0f + TwoPi, 1e-4f);
}

TEST_F(ActionQueueTest, OnlyLadderStepsAndWaitsFollowAClimb) {
    Monster& climber = Make();
    ActionNode climb{action::LadderUp{true, 3}, {}, {0, 3, 0}, 3};
    climber.EnqueueActions(List({climb}));
    EXPECT_EQ(climber.GetQueuedLadder(), 3);
    climber.EnqueueActions(List({Move({0, 3, 0}, {0, 3, 2}, 2), ActionNode{action::Wait{}}}));
    EXPECT_EQ(Kinds(climber), (std::vector{K::LadderUp, K::Wait}));

    // Once a step off the ladder is queued the queue stands on none.
    ActionNode off{action::LadderUp{false, 3}, {0, 3, 0}, {0, 3, 1}, 1};
    climber.EnqueueActions(List({off}));
    EXPECT_EQ(climber.GetQueuedLadder(), -1);
}

TEST_F(ActionQueueTest, AClimbDownEndsInThePoseTheCharacterHadAtTheTop) {
    // The step onto the ladder at the top sits the character down; the climb down stands it up,
    // and then the pose it came with returns.
    for (Pose before : {Pose::Stand, Pose::Sit}) {
        Monster& climber = Make({0, 3, 0});
        climber.SetPose(before);
        ActionNode on{action::LadderDown{false, 2}, {0, 3, 0}, {0, 2.5f, 0.5f}, 0.5f};
        ActionNode down{action::LadderUp{false, 2}, {0, 2.5f, 0.5f}, {0, 0, 0.5f}, 2.5f};
        climber.EnqueueActions(List({on, down}));
        EXPECT_EQ(climber.GetQueuedPose(), before) << int(before);
        EXPECT_EQ(climber.GetQueuedLadder(), -1);
        ASSERT_EQ(Kinds(climber).back(), K::SetPose);
    }
}

TEST_F(ActionQueueTest, CancellingKeepsOnlyWhatMustFinish) {
    Monster& walker = Make();
    walker.EnqueueActions(List({Move({}, {0, 0, 4}, 4), Move({0, 0, 4}, {0, 0, 8}, 4)}));
    walker.Actions().front().Remaining = 3;  // running
    walker.CancelActions(CancelScope::KeepUncancellable);
    EXPECT_TRUE(walker.Actions().empty());

    Monster& shooter = Make();
    ActionNode fire{action::FireAt{}, {}, {0, 0, 10}, 1};
    shooter.EnqueueActions(List({fire, Move({}, {0, 0, 4}, 4)}));
    shooter.Actions().front().Remaining = 0.5f;  // started, and it cannot be cut
    shooter.CancelActions(CancelScope::KeepUncancellable);
    EXPECT_EQ(Kinds(shooter), (std::vector{K::FireAt}));
    shooter.CancelActions(CancelScope::All);
    EXPECT_TRUE(shooter.Actions().empty());

    // A node that may not be cancelled survives a cancel of all but such nodes.
    Monster& knocked = Make();
    ActionNode down{action::HitReaction{1}, {}, {}, 2};
    down.Cancellable = false;
    knocked.EnqueueActions(List({down, Move({}, {0, 0, 4}, 4)}));
    knocked.CancelActions(CancelScope::KeepUncancellable);
    EXPECT_EQ(Kinds(knocked), (std::vector{K::HitReaction}));
}

TEST_F(ActionQueueTest, TrimmingCutsADivisibleNodeAtTheTime) {
    Monster& character = Make();
    character.EnqueueActions(List({Turn(0, 0.05f, 1), Move({}, {0, 0, 8}, 2)}));
    ASSERT_EQ(Kinds(character), (std::vector{K::Turn, K::Move}));
    float turnTime = character.Actions().front().Total;  // the queue times turns by the gait
    character.TrimActions(turnTime + 0.5f);
    ASSERT_EQ(Kinds(character), (std::vector{K::Turn, K::Move}));
    const ActionNode& move = character.Actions().back();
    EXPECT_FLOAT_EQ(move.Remaining, 0.5f);
    EXPECT_FLOAT_EQ(move.Total, 0.5f);
    ExpectNear(move.Destination, {0, 0, 2});  // the quarter point
}

TEST_F(ActionQueueTest, InsertedOrdersRunBeforeWhatWaited) {
    Monster& character = Make();
    ActionNode reload{action::Reload{}, {}, {}, 1};
    character.EnqueueActions(List({reload, ActionNode{action::Victory{}, {}, {}, 2}}));
    character.Actions().front().Remaining = 0.5f;
    character.InsertActions(List({ActionNode{action::Marker7{}, {}, {}, 1}}));
    EXPECT_EQ(Kinds(character), (std::vector{K::Reload, K::Marker7, K::Victory}));
}

}  // namespace
}  // namespace w9
