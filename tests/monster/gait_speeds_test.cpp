// Gait speeds and the times of moves and turns, against values worked out by hand.
#include <gtest/gtest.h>

#include "monster/animation/gait_speeds.h"

namespace w9 {
namespace {

TEST(GaitSpeeds, SpeedsComeFromTheGaitTheLoadAndTheFatigue) {
    std::array<float, GaitCount> speeds{};
    speeds[std::size_t(Gait::CrouchRun)] = 2.5f;
    speeds[std::size_t(Gait::StandWalk)] = 1.2f;
    speeds[std::size_t(Gait::StandStrafeRight)] = 0.8f;
    GaitConditions c{.SpeedFactor = 1.35f, .Overload = 1.25f, .Fatigue = 1.15f, .Speeds = &speeds};
    EXPECT_FLOAT_EQ(FatigueFactor(100, 50), 1.15f);
    EXPECT_FLOAT_EQ(FatigueFactor(100, 100), 1.0f);

    struct Case {
        int Kind;
        MoveMode Type;
        Pose PoseValue;
        float Speed;
    };
    const float loaded = 1 / 1.25f / 1.15f;
    for (Case t : {
             Case{MoveKindMove, MoveMode::Run, Pose::Sit, loaded * 1.35f * 2.5f},  // "c_run"
             Case{MoveKindMove, MoveMode::Run, Pose::Lay, loaded},  // no gait: the factor alone
             Case{MoveKindMove, MoveMode::Walk, Pose::Stand, loaded * 1.35f * 1.2f},
             // Sideways steps ignore the load and the fatigue.
             Case{MoveKindMove, MoveMode::SideStep, Pose::Stand, 1.35f * 0.8f},
             // A played motion is 3.33 times as quick.
             Case{MoveKindPlay, MoveMode::Walk, Pose::Stand, loaded * 3.3333333f * 1.35f * 1.2f},
             // Turns take neither the load nor the speed factor, lying turns take half.
             Case{MoveKindTurn, MoveMode::Walk, Pose::Stand, 1 / 1.15f * 1.2f},
             Case{MoveKindTurn, MoveMode::Walk, Pose::Lay, 0.5f / 1.15f},  // "l_walk" not listed
             Case{7, MoveMode::Walk, Pose::Stand, 1},
         }) {
        SCOPED_TRACE(t.Kind * 100 + int(t.Type) * 10 + int(t.PoseValue));
        EXPECT_NEAR(MoveSpeed(t.Kind, t.Type, t.PoseValue, c), t.Speed, 1e-5f);
    }

    // Without a speed table every gait is 1.
    GaitConditions bare{.SpeedFactor = 1.35f};
    EXPECT_FLOAT_EQ(MoveSpeed(MoveKindMove, MoveMode::Run, Pose::Stand, bare), 1.35f);
    EXPECT_FLOAT_EQ(ScaleByRunGait(2, Pose::Stand, c), 2 * 1.25f / 1.15f * 1.35f * 1);
}

TEST(GaitSpeeds, TurnTimes) {
    // A standing turn of pi in the positive direction: 1.3 / 3 / s.
    EXPECT_NEAR(TurnTime(3.14159265f, Pose::Stand, 0.8f), 1.3f / 3 / 0.8f, 1e-5f);
    EXPECT_NEAR(TurnTime(-3.14159265f, Pose::Stand, 0.8f), 1.0f / 3 / 0.8f, 1e-5f);
    // Half a turn to the negative side while lying: 0.5^1.1 at a rate of 1.
    EXPECT_NEAR(TurnTime(-1.5707963f, Pose::Lay, 1), std::pow(0.5f, 1.1f), 1e-5f);
    EXPECT_TRUE(std::isfinite(TurnTime(1, Pose::Sit, 0)));
}

}  // namespace
}  // namespace w9
