#include "character_fixture.h"
#include "monster/motion/motion.h"

namespace w9 {
namespace {

class Blockers : public CharacterTest {};

TEST_F(Blockers, AddingTwiceKeepsOneEntryButPushesTwoPauses) {
    Monster& walker = Make({0, 0, 0});
    Monster& blocker = Make({2, 0, 0});
    walker.AddBlocker(blocker, 2.0f);
    walker.AddBlocker(blocker, 3.0f);
    EXPECT_EQ(walker.HandlingBlockers(), std::vector<MonsterId>{blocker.Id()});
    ASSERT_EQ(blocker.Actions().size(), 2u);
    const ActionNode& head = blocker.Actions().front();
    EXPECT_EQ(head.Kind(), ActionKind::Pause);
    EXPECT_EQ(head.As<action::Pause>()->WaitedFor, walker.Id());
    EXPECT_FLOAT_EQ(head.Remaining, 3.0f);
    EXPECT_FLOAT_EQ(head.Total, 3.0f);
    ExpectNear(head.Origin, {2, 0, 0});
    ExpectNear(head.Destination, {2, 0, 0});
}

TEST_F(Blockers, ARunningWaitStaysUnlessForced) {
    Monster& walker = Make({0, 0, 0});
    Monster& blocker = Make({2, 0, 0});
    Monster& other = Make({4, 0, 0});
    walker.AddBlocker(blocker, 2.0f);
    other.AddBlocker(blocker, 2.0f);
    // Without force a wait whose head still has time stays, with the entry.
    EXPECT_TRUE(walker.RemoveBlocker(blocker.Id(), true, false));
    EXPECT_EQ(blocker.Actions().size(), 2u);
    EXPECT_TRUE(walker.IsHandlingBlocker(blocker.Id()));
    // Forced, only the walker's own Pause goes.
    EXPECT_FALSE(walker.RemoveBlocker(blocker.Id(), true, true));
    EXPECT_FALSE(walker.IsHandlingBlocker(blocker.Id()));
    ASSERT_EQ(blocker.Actions().size(), 1u);
    EXPECT_EQ(blocker.Actions().front().As<action::Pause>()->WaitedFor, other.Id());
    // Not in the list any more.
    EXPECT_FALSE(walker.RemoveBlocker(blocker.Id(), false, false));
}

TEST_F(Blockers, ReleasingTheModelEmptiesTheListAndLeavesTheBlockersQueues) {
    Monster& walker = Make({0, 0, 0});
    Monster& first = Make({2, 0, 0});
    Monster& second = Make({-2, 0, 0});
    walker.AddBlocker(first, 2.0f);
    walker.AddBlocker(second, 2.0f);
    walker.ReleaseModel();
    EXPECT_TRUE(walker.HandlingBlockers().empty());
    EXPECT_EQ(first.Actions().size(), 1u);
    EXPECT_EQ(second.Actions().size(), 1u);
}

TEST_F(Blockers, AWaitForACharacterThatWentEndsByItsTime) {
    Monster& blocker = Make({2, 0, 0});
    MonsterId walkerId;
    {
        Monster& walker = Make({0, 0, 0});
        walkerId = walker.Id();
        walker.AddBlocker(blocker, 0.5f);
        m_Registry->RequestDelete(walker.Id());
        m_Registry->DeleteRequested();
    }
    ASSERT_FALSE(FindMonsterById(walkerId, true));
    blocker.Update(0.3f, 0.3f);
    EXPECT_EQ(blocker.Actions().size(), 1u);
    blocker.Update(0.3f, 0.3f);
    EXPECT_TRUE(blocker.Actions().empty());
}

TEST_F(Blockers, ABodyOnTheWayBlocksNoWalker) {
    Monster& walker = Make({0, 0, 0});
    Monster& other = Make({2, 0, 0});
    other.Body().Health = other.Body().Energy = 60;
    BoundingBox box;
    box.Set({-0.3f, 0, -0.3f}, {0.3f, 1.8f, 0.3f});
    walker.SetCollisionBox(box);
    other.SetCollisionBox(box);
    // The walker's step from 0 to 1.8 m ends in the other's place.
    walker.SetPosition({1.8f, 0, 0});
    EXPECT_EQ(FindBlockingCharacter(walker, {0, 0, 0}), &other);
    other.Body().Health = -1;
    ASSERT_TRUE(other.IsDead());
    EXPECT_EQ(FindBlockingCharacter(walker, {0, 0, 0}), nullptr);
}

}  // namespace
}  // namespace w9
