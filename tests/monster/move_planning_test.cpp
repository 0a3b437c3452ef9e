#include "monster/motion/move_planning.h"

#include "character_fixture.h"
#include "core/math/angles.h"

namespace w9 {
namespace {

using K = ActionKind;

class MovePlanningTest : public CharacterTest {};

TEST_F(MovePlanningTest, ATargetWithinReachIsStoodOnAtOnce) {
    Monster& character = Make();
    EXPECT_TRUE(character.PlanMove({0.003f, 0, 0}, 0, true, 0).empty());
    ExpectNear(character.Position(), {0.003f, 0, 0});
    // A little further, a player's character walks.
    ActionList plan = character.PlanMove({0.003f, 0, 0.05f}, 0, true, 0);
    EXPECT_EQ(plan.size(), 2u);
}

TEST_F(MovePlanningTest, AStraightWayIsATurnAndAMoveFacedByTheWalkType) {
    struct Case {
        MoveMode Mode;
        float Heading;
    };
    // Walking along +x from heading 0 turns by -pi / 2; a back step faces the other way, a side
    // step a little short of a right angle off the way, on the side that needs the smaller turn.
    for (const Case& c : {Case{MoveMode::Walk, -Pi / 2}, Case{MoveMode::BackStep, Pi / 2},
                          Case{MoveMode::SideStep, -Pi / 2 + 1.5704823f}}) {
        Monster& character = Make();
        ActionList plan = character.PlanMove({4, 0, 0}, int(c.Mode), true, 0);
        ASSERT_EQ(plan.size(), 2u);
        EXPECT_EQ(plan.front().Kind(), K::Turn);
        const ActionNode& turn = plan.front();
        EXPECT_NEAR(turn.Destination.Y - turn.Origin.Y, c.Heading, 1e-4f) << int(c.Mode);
        EXPECT_EQ(plan.back().Kind(), K::Move);
        ExpectNear(plan.back().Destination, {4, 0, 0});
    }
}

TEST_F(MovePlanningTest, APlanFromTheQueueStartsWhereTheQueueEnds) {
    Monster& character = Make();
    ASSERT_TRUE(character.AppendMoveTo({0, 0, 4}, 0, 0));
    ASSERT_TRUE(character.AppendMoveTo({3, 0, 4}, 0, 0));
    ExpectNear(character.GetQueuedEndPosition(), {3, 0, 4});
    const ActionNode& last = character.Actions().back();
    ExpectNear(last.Origin, {0, 0, 4});
    EXPECT_TRUE(character.OrderMoveTo({1, 0, 0}, 0, 0));
    ExpectNear(character.GetQueuedEndPosition(), {1, 0, 0});
}

}  // namespace
}  // namespace w9
