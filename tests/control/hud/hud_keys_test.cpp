#include <gtest/gtest.h>

#include "control/hud/main_hud.h"

namespace w9 {
namespace {

TEST(HudKeys, GameSpeedStepsStopAtTheirBounds) {
    const float down[] = {1.0f, 0.6666667f, 0.4444445f, 0.2962963f, 0.1975309f, 0.1975309f};
    float speed = 1;
    for (float expected : down) {
        EXPECT_NEAR(speed, expected, 1e-4f);
        speed = NextGameSpeed(speed, false);
    }
    const float up[] = {1.0f, 1.5f, 2.25f, 3.375f, 5.0625f, 5.0625f};
    speed = 1;
    for (float expected : up) {
        EXPECT_NEAR(speed, expected, 1e-4f);
        speed = NextGameSpeed(speed, true);
    }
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
