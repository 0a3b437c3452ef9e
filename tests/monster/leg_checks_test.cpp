#include "monster/motion/leg_checks.h"

#include <cmath>

#include "character_fixture.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

// Without a level only the characters stand in the way.
class LegChecks : public CharacterTest {
protected:
    Monster& Member(const Vector3& at) {
        Monster& character = Make(at);
        character.SetSideIndex(m_Sides->LocalSide());
        return character;
    }
    static float HorizontalDistance(const Vector3& a, const Vector3& b) {
        return std::hypot(a.X - b.X, a.Z - b.Z);
    }

    Installed<SideManager> m_Sides;
};

TEST_F(LegChecks, AStandingCharacterIsWalkedRoundByOneCornerOnItsFarSide) {
    Monster& mover = Member({0, 0, 0});
    Monster& blocker = Member({0.2f, 0, 5});
    const BoundingBox& box = mover.CollisionBox();
    float r = (blocker.CollisionSize() + mover.CollisionSize()) / 2;
    BeginPlanPass(mover);
    std::unique_ptr<DetourNode> tree;
    EXPECT_EQ(CheckLegForCharacters({0, 0, 0}, {0, 0, 10}, mover, false, box, &tree, false),
              LegCheck::Blocked);
    ASSERT_EQ(CheckLegForCharacters({0, 0, 0}, {0, 0, 10}, mover, true, box, &tree, false),
              LegCheck::Detoured);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Kind, 1);
    EXPECT_EQ(tree->Blocker, blocker.Id());
    // The corner lies 1.2 x 1.1 x r from the blocker, on the side the leg passes.
    ExpectNear(tree->Points[0], {0.2f - 1.32f * r, 0, 5}, 1e-3f);

    // The plan walks round it: two Moves grouped by the blocker.
    ActionList plan = mover.PlanMove({0, 0, 10}, 0, true, 0);
    std::vector<Vector3> ends;
    for (const ActionNode& node : plan)
        if (const auto* move = node.As<action::Move>()) {
            EXPECT_EQ(move->Blocker, blocker.Id());
            ends.push_back(node.Destination);
        }
    ASSERT_EQ(ends.size(), 2u);
    ExpectNear(ends[0], tree->Points[0], 1e-3f);
    ExpectNear(ends[1], {0, 0, 10});
}

TEST_F(LegChecks, WhoIsNoObstacle) {
    Monster& mover = Member({0, 0, 0});
    Monster& other = Member({0, 0, 5});
    const BoundingBox& box = mover.CollisionBox();
    auto check = [&]() {
        BeginPlanPass(mover);
        return CheckLegForCharacters({0, 0, 0}, {0, 0, 10}, mover, false, box, nullptr, false);
    };
    ASSERT_EQ(check(), LegCheck::Blocked);
    // Walking: no obstacle, unless the mover deals with it as a blocker.
    other.EnqueueActions(List({Move({0, 0, 5}, {5, 0, 5}, 5)}));
    EXPECT_EQ(check(), LegCheck::Free);
    mover.AddBlocker(other, 1.0f);
    EXPECT_EQ(check(), LegCheck::Blocked);
    mover.ReleaseAllBlockers(true, true, true);
    other.CancelActions(CancelScope::All);
    // Out of breath, or moving freely: no obstacle; a mover that moves freely is never blocked.
    other.Body().Energy = 0;
    EXPECT_EQ(check(), LegCheck::Free);
    other.Body().Energy = 100;
    other.SetMoveFreely(true);
    EXPECT_EQ(check(), LegCheck::Free);
    other.SetMoveFreely(false);
    // Nor the dead, whose bodies keep the breath they had.
    other.Body().Health = -1;
    EXPECT_EQ(check(), LegCheck::Free);
    other.Body().Health = 100;
    mover.SetMoveFreely(true);
    EXPECT_EQ(check(), LegCheck::Free);
    mover.SetMoveFreely(false);
    // One at the start of the leg where the mover stands is passed over.
    other.SetPosition({0, 0, 0});
    EXPECT_EQ(check(), LegCheck::Free);
}

TEST_F(LegChecks, WhenTheCornerIsTakenTwoCornersGoRoundOnTheCheaperSide) {
    Monster& mover = Member({0, 0, 0});
    Monster& blocker = Member({0, 0, 5});
    float r = (blocker.CollisionSize() + mover.CollisionSize()) / 2;
    // The blocker stands on the leg: no one-corner side to take; two characters side by side
    // block one another's detours without end, and the stamps stop that.
    Monster& neighbour = Member({-1.2f * r, 0, 5});
    BeginPlanPass(mover);
    std::unique_ptr<DetourNode> tree;
    LegCheck result = CheckLegForCharacters({0, 0, 0}, {0, 0, 10}, mover, true,
                                            mover.CollisionBox(), &tree, false);
    ASSERT_EQ(result, LegCheck::Detoured);
    EXPECT_EQ(tree->Kind, 2);
    // Side two (x > 0, away from the neighbour) is free; the corners lie 1.1 x r beside.
    float c = 1.1f * r;
    ExpectNear(tree->Points[0], {c, 0, 5 - c}, 1e-3f);
    ExpectNear(tree->Points[1], {c, 0, 5 + c}, 1e-3f);
    EXPECT_GT(HorizontalDistance(tree->Points[0], neighbour.Position()), r);
}

}  // namespace
}  // namespace w9
