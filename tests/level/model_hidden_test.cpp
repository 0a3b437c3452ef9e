// Which characters the player is shown.
#include "level/model_hidden.h"

#include <gtest/gtest.h>

#include "core/math/box.h"
#include "level/geometry/level_geometry.h"
#include "level_test_scenes.h"

namespace w9 {
namespace {

TEST(ModelHidden, OnlyOwnFriendlyOrSeenCharactersShow) {
    struct Case {
        int local, side;
        bool friendly, seen, shown;
    };
    const Case cases[] = {
        {0, 0, false, false, true},   // the player's own side
        {0, 2, true, false, true},    // an ally, unseen
        {0, 1, false, true, true},    // an enemy in sight
        {0, 1, false, false, false},  // an enemy out of sight
        {-1, 1, false, false, true},  // nobody plays here
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownToLocalPlayer(c.local, c.side, c.friendly, c.seen), c.shown)
            << c.local << " " << c.side;
}

TEST(ModelHidden, TheOwnerTagKeepsZeroForNone) {
    EXPECT_EQ(OwnerCharacterTag(MonsterId{}), 0u);
    EXPECT_EQ(OwnerCharacterOf(OwnerCharacterTag(MonsterId{0})), MonsterId{0});
    EXPECT_EQ(OwnerCharacterOf(OwnerCharacterTag(MonsterId{41})), MonsterId{41});
    EXPECT_FALSE(OwnerCharacterOf(0).IsValid());
}

// A 3 m wall across x = 5 and a fence across x = -5; the eye stands 1.5 m up at the origin.
TEST(ModelHidden, OnlyWallsBetweenEyeAndBothTestPointsMakeASilhouette) {
    LevelGeometry geometry;
    geometry.Reset(40);
    test::AddWallAcrossX(geometry, 5, -10, 10, TriangleClass::Solid, 0);
    test::AddWallAcrossX(geometry, -5, -10, 10, TriangleClass::SeeThrough, 1);
    geometry.Build();
    const Vector3 eye{0, 1.5f, 0};
    auto standing = [](float x, float feet) {
        return BoundingBox{{x - 0.3f, feet, -0.3f}, {x + 0.3f, feet + 1.8f, 0.3f}};
    };
    struct Case {
        BoundingBox box;
        bool behind;
        const char* what;
    } cases[] = {
        {standing(8, 0), true, "behind the wall"},
        {standing(3, 0), false, "in front of the wall"},
        {standing(8, 2.5f), false, "head above the wall's top"},
        {standing(-8, 0), false, "behind a fence"},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxBehindWalls(geometry, eye, c.box), c.behind) << c.what;
}

}  // namespace
}  // namespace w9
