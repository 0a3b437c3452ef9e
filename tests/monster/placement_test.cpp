#include "monster/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "monster/monster.h"

namespace w9 {
namespace {

class Placement : public ::testing::Test {
protected:
    Monster& At(const Vector3& position) {
        return m_Characters.emplace_back(MonsterId{int(m_Characters.size())}, position, "", true);
    }

private:
    std::deque<Monster> m_Characters;
};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-4f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
}

TEST_F(Placement, WithinDistanceCountsASlackOfOneTenth) {
    Monster& target = At({0, 0, 0});
    EXPECT_TRUE(IsWithinDistance(At({2.0f, 0, 0}), target, 2));
    EXPECT_TRUE(IsWithinDistance(At({0, 0, 2.09f}), target, 2));
    EXPECT_FALSE(IsWithinDistance(At({2.2f, 0, 0}), target, 2));
}

TEST_F(Placement, CharacterAlreadyNearStaysPut) {
    Monster& target = At({1, 0, 1});
    for (float dz : {1.5f, 2.08f}) {
        Monster& character = At({1, 0, 1 + dz});
        EXPECT_TRUE(MoveNearTarget(character, target, 2, false, false));
        ExpectNear(character.Position(), {1, 0, 1 + dz});
    }
}

TEST_F(Placement, WithoutALevelTheFirstSpotTowardsTheCharacterServes) {
    // Nothing hides a spot without a level. The first lies towards the character at the target's
    // height, its x and z offsets scaled by the wanted over the full distance (which counts the
    // difference in height); the character walks there, or is put there when asked.
    float radius = 2 * 10 / std::sqrt(109.0f);
    Monster& target = At({1, 3, 1});
    Monster& walker = At({11, 0, 1});
    EXPECT_TRUE(MoveNearTarget(walker, target, 2, false, false));
    ExpectNear(walker.Position(), {11, 0, 1});
    ExpectNear(walker.GetQueuedEndPosition(), {1 + radius, 3, 1});
    Monster& placed = At({11, 0, 1});
    EXPECT_TRUE(MoveNearTarget(placed, target, 2, true, false));
    ExpectNear(placed.Position(), {1 + radius, 3, 1});
}

TEST_F(Placement, PlacingForcesThePositionOrSendsTheCharacter) {
    Monster& character = At({0, 0, 0});
    PlaceMonsterAt(character, {4, 0, 5}, true);
    ExpectNear(character.Position(), {4, 0, 5});
    // Without a level nothing is in the way, so the character walks there.
    PlaceMonsterAt(character, {-1, 0, 3}, false);
    ExpectNear(character.Position(), {4, 0, 5});
    ExpectNear(character.GetQueuedEndPosition(), {-1, 0, 3});
}

}  // namespace
}  // namespace w9
