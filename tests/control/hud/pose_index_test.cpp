#include <gtest/gtest.h>

#include "control/hud/main_hud.h"

namespace w9 {
namespace {

struct PoseCase {
    int Pose;
    int Mode;
    int Expected;
};

TEST(PoseIndex, MapsPoseAndModeToSliderLevel) {
    const PoseCase cases[] = {
        {0, 0, 0}, {0, 2, 0}, {1, 0, 1},  {1, 6, 1},  {1, 1, 2},   {1, 7, 2},
        {1, 5, 0}, {1, 8, 0}, {2, 0, 3},  {2, 3, 3},  {2, 6, 3},   {2, 1, 4},
        {2, 7, 4}, {2, 2, 5}, {2, 5, -1}, {3, 0, -1}, {-1, 0, -1},
    };
    ActionList empty;
    for (const PoseCase& c : cases) {
        EXPECT_EQ(PoseIndex(c.Pose, c.Mode, empty), c.Expected) << c.Pose << " " << c.Mode;
    }
}

TEST(PoseIndex, QueuedPoseChangesCountAsDone) {
    ActionList queue;
    queue.emplace_back(action::SetPose{Pose::Sit, MoveMode::Walk});
    queue.emplace_back(action::SetPose{Pose::Stand, MoveMode::Sprint});
    queue.emplace_back(action::Wait{});
    queue.emplace_back(action::SetPose{Pose::Lay, MoveMode::Walk});
    // The chain stops at the wait: standing and sprinting.
    EXPECT_EQ(PoseIndex(0, 0, queue), 5);
    // While creeping, variant 0 keeps creeping and variants 1 and 2 creep fast.
    EXPECT_EQ(PoseIndex(0, 6, queue), 4);
    queue.front() = ActionNode(action::SetPose{Pose::Stand, MoveMode::Walk});
    queue.erase(std::next(queue.begin()));
    EXPECT_EQ(PoseIndex(1, 7, queue), 3);
    ActionList waitFirst;
    waitFirst.emplace_back(action::Wait{});
    waitFirst.emplace_back(action::SetPose{Pose::Lay, MoveMode::Walk});
    EXPECT_EQ(PoseIndex(2, 0, waitFirst), 3);
}

}  // namespace
}  // namespace w9
