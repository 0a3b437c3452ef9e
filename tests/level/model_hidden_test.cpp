// Which characters the player is shown.
#include "level/model_hidden.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace w9
