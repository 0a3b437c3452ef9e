#include <gtest/gtest.h>

#include "control/hud/main_hud.h"

namespace w9 {
namespace {

TEST(HudKeys, GameSpeedStepsArePowersOfOneAndAHalfWithinTheirBounds) {
    // Down to the first step below 0.2 and up to the first above 5, the steps exactly; a way down
    // and back up ends on 1 itself.
    const float down[] = {1.0f, 1 / 1.5f, 1 / 2.25f, 1 / 3.375f, 1 / 5.0625f, 1 / 5.0625f};
    const float up[] = {1.0f, 1.5f, 2.25f, 3.375f, 5.0625f, 5.0625f};
    float speed = 1;
    for (float expected : down) {
        EXPECT_EQ(speed, expected);
        speed = NextGameSpeed(speed, false);
    }
    for (int i = 0; i < 4; ++i) speed = NextGameSpeed(speed, true);
    EXPECT_EQ(speed, 1.0f);
    for (float expected : up) {
        EXPECT_EQ(speed, expected);
        speed = NextGameSpeed(speed, true);
    }
    for (int i = 0; i < 4; ++i) speed = NextGameSpeed(speed, false);
    EXPECT_EQ(speed, 1.0f);
    // A speed that slow motion left between the steps is stepped from where it is.
    EXPECT_FLOAT_EQ(NextGameSpeed(0.3f, true), 0.45f);
}

TEST(HudKeys, PoseKeysWalkTheSliderScale) {
    // From lying to standing upright and back, the six levels of the pose slider.
    const std::pair<Pose, MoveMode> scale[] = {
        {Pose::Lay, MoveMode::Walk},  {Pose::Sit, MoveMode::Walk},
        {Pose::Sit, MoveMode::Run},   {Pose::Stand, MoveMode::Walk},
        {Pose::Stand, MoveMode::Run}, {Pose::Stand, MoveMode::Sprint},
    };
    for (int i = 0; i + 1 < 6; ++i) {
        auto up = PoseKeyStep(scale[i].first, scale[i].second, true);
        ASSERT_TRUE(up) << i;
        EXPECT_EQ(*up, scale[i + 1]) << i;
    }
    EXPECT_FALSE(PoseKeyStep(Pose::Stand, MoveMode::Sprint, true));
    EXPECT_FALSE(PoseKeyStep(Pose::Lay, MoveMode::Walk, false));
    EXPECT_EQ(*PoseKeyStep(Pose::Stand, MoveMode::Walk, false),
              std::make_pair(Pose::Sit, MoveMode::Run));
    EXPECT_EQ(*PoseKeyStep(Pose::Stand, MoveMode::Run, false),
              std::make_pair(Pose::Stand, MoveMode::Walk));
    EXPECT_EQ(*PoseKeyStep(Pose::Sit, MoveMode::Run, false),
              std::make_pair(Pose::Sit, MoveMode::Walk));
}

}  // namespace
}  // namespace w9
