// A character pushed by a blow or a blast flies off, slides to rest and acts again.
#include <gtest/gtest.h>

#include "monster/character_fixture.h"

namespace w9 {
namespace {

TEST(PushSpeed, FallsWithTheSquareOfTheDistanceAndIsCapped) {
    struct Case {
        float Distance, Strength, Expected;
    };
    // k = 1 / 70 for a body of 70 kg; speed = 7 k strength / d^2, d below 1 as 1 - (1 - d)^2 / 2.
    for (Case c :
         {Case{2, 10, 0.25f}, Case{0.5f, 10, 1.3061224f}, Case{1, 100, 7.5f}, Case{4, 10, 0.0625f}})
        EXPECT_NEAR(PushSpeed(c.Distance, c.Strength, 70), c.Expected, 1e-5f) << c.Distance;
}

using BodyPush = CharacterTest;

TEST_F(BodyPush, AStrongPushThrowsTheBodyAwayUntilItRestsAndAWeakOneDoesNothing) {
    Monster& hit = Make({0, 0, 0});
    hit.ApplyPush({0.5f, 0, 0}, 1);  // 7 x 1/70 / 0.875^2 = 0.13 m/s: too weak
    EXPECT_FALSE(hit.PhysicsDriven());

    hit.ApplyPush({1, 0, 0}, 100);
    ASSERT_TRUE(hit.PhysicsDriven());
    for (int i = 0; i < 100 && hit.PhysicsDriven(); ++i) hit.SimulateBody(0.05f);
    EXPECT_FALSE(hit.PhysicsDriven());
    EXPECT_GT(hit.Position().X, 0.5f);  // away from where the push came from
    EXPECT_NEAR(hit.Position().Z, 0, 1e-5f);
    EXPECT_NEAR(hit.Position().Y, 0, 1e-5f);  // back on its height without a level
}

TEST_F(BodyPush, ACharacterOnNoLevelPieceHasNoPlace) {
    Monster& character = Make({1, 0, 1});
    EXPECT_EQ(character.GetPlaceIndex(true), -1);
    EXPECT_EQ(character.GetPlaceSubIndex(), -1);
    // Without a model the centre of the body is the centre of its box.
    ExpectNear(character.GetAnchorPoint(), Vector3{1, 0.85f, 1});
}

}  // namespace
}  // namespace w9
