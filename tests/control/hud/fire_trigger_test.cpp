#include <gtest/gtest.h>

#include "control/hud/fire_trigger_panel.h"

namespace w9 {
namespace {

TEST(FireTrigger, BurstSpreadShrinksWithExperience) {
    EXPECT_EQ(BurstSpread(10, 30, 100), 1);  // (0.2 - 0.19) x 10 + 1
    EXPECT_EQ(BurstSpread(10, 30, 0), 3);    // 0.2 x 10 + 1
    EXPECT_EQ(BurstSpread(20, 30, 50), 3);   // (0.2 - 0.095) x 20 + 1 = 3.1
    EXPECT_EQ(BurstSpread(30, 30, 0), 0);    // the whole clip: no spread
}

}  // namespace
}  // namespace w9
