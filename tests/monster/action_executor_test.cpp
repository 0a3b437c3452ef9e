#include "monster/executor/action_executor.h"

#include "character_fixture.h"

namespace w9 {
namespace {

using K = ActionKind;

class ExecutorTest : public CharacterTest {};

TEST_F(ExecutorTest, AWalkAdvancesWithTheClockAndEndsAtItsDestination) {
    Monster& walker = Make();
    walker.EnqueueActions(List({Move({}, {0, 0, 4}, 2)}));
    walker.Update(0.5f, 0.5f);
    ExpectNear(walker.Position(), {0, 0, 1});
    EXPECT_FLOAT_EQ(walker.Actions().front().Remaining, 1.5f);
    walker.Update(1.0f, 1.0f);
    ExpectNear(walker.Position(), {0, 0, 3});
    walker.Update(1.0f, 1.0f);
    ExpectNear(walker.Position(), {0, 0, 4});
    EXPECT_TRUE(walker.Actions().empty());
    EXPECT_EQ(walker.LastPerformedAction(), K::Move);
}

TEST_F(ExecutorTest, ATurnTurnsTheBodyAndTheNextNodeGetsTheRestOfTheFrame) {
    Monster& character = Make();
    character.EnqueueActions(List({Turn(0, 1.0f, 0.3f), ActionNode{action::Victory{}, {}, {}, 1}}));
    float turnTime = character.Actions().front().Total;  // the queue times turns by the gait
    ASSERT_LT(turnTime, 0.5f);
    character.Update(0.5f, 0.5f);
    EXPECT_NEAR(character.Heading(), 1.0f, 1e-5f);
    ASSERT_EQ(Kinds(character), (std::vector{K::Victory}));
    EXPECT_NEAR(character.Actions().front().Remaining, 1 - (0.5f - turnTime), 1e-5f);
}

TEST_F(ExecutorTest, AWaitForACharacterHoldsUntilTheCharacterIsGone) {
    Monster& waiter = Make();
    Monster& walker = Make({5, 0, 0});
    ActionNode pause{action::Pause{walker.Id()}, {}, {}, 0.5f};
    waiter.EnqueueActions(List({pause}));
    for (int frame = 0; frame < 4; ++frame) waiter.Update(0.5f, 0.5f);
    ASSERT_EQ(Kinds(waiter), (std::vector{K::Pause}));
    EXPECT_LE(waiter.Actions().front().Remaining, waiter.Actions().front().Total);

    m_Registry->RequestDelete(walker.Id());
    m_Registry->DeleteRequested();
    waiter.Update(0.5f, 0.5f);
    EXPECT_TRUE(waiter.Actions().empty());
}

TEST_F(ExecutorTest, AnUnboundedNodeIsCutToFiveSecondsButAWaitIsNot) {
    Monster& character = Make();
    character.EnqueueActions(List({ActionNode{action::Victory{}, {}, {}, UnboundedTime}}));
    character.Update(1, 1);
    EXPECT_FLOAT_EQ(character.Actions().front().Total, 5.0f);
    EXPECT_FLOAT_EQ(character.Actions().front().Remaining, 4.0f);

    Monster& watcher = Make();
    watcher.EnqueueActions(List({ActionNode{action::Wait{}, {}, {}, UnboundedTime}}));
    watcher.Update(1, 1);
    EXPECT_EQ(watcher.Actions().front().Total, UnboundedTime);
}

TEST_F(ExecutorTest, APausedFrameStillShowsTheIdleAnimation) {
    Monster& character = Make();
    character.Update(0, 0);
    EXPECT_EQ(character.LastAnimationState(), int(Anim::IdleStand));
    character.SetPose(Pose::Sit);
    character.Update(0, 0);
    EXPECT_EQ(character.LastAnimationState(), int(Anim::IdleSit));
}

}  // namespace
}  // namespace w9
