#include "monster/perception/detection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace w9 {
namespace {

// A viewer at the origin looking along +z and a lit, standing target without stealth; no sky
// (full dark factor) and no known viewer unless a case says so.
DetectionInput Looking(const Vector3& target) {
    DetectionInput in;
    in.TargetPoint = target;
    return in;
}

Vector3 AtAngle(float radians, float distance) {
    return {-std::sin(radians) * distance, 0, std::cos(radians) * distance};
}

TEST(Detection, TimeGrowsWithDistanceAndLeavingTheCone) {
    struct Case {
        Vector3 Target;
        float Expected;
    };
    // Standing in the dark: pose factor 1.5, so D = 1.5 d against the instant range 50.
    const Case cases[] = {
        {{0, 0, 30}, 0},                    // inside the inner cone and the instant range
        {{0, 0, 100}, 2.0f},                // h = 2, raised twice
        {{0, 0, 200}, 8.0f},                //
        {{0, 0, 300}, CannotNotice},        // beyond ten seconds
        {AtAngle(1.0f, 60), 0.5f},          // outside the inner cone, D = 90
        {AtAngle(1.5f, 10), CannotNotice},  // outside the outer cone
        {{0, 0, -10}, CannotNotice},        // behind
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeDetectionTime(Looking(c.Target)), c.Expected)
            << c.Target.X << " " << c.Target.Z;
}

TEST(Detection, ViewerSightAndLightAndNightVision) {
    DetectionInput in = Looking(AtAngle(1.0f, 1));
    in.HasViewer = true;
    in.ViewerIsLocal = true;
    // A local viewer notices anything within an effective distance of 2 at once.
    EXPECT_FLOAT_EQ(ComputeDetectionTime(in), 0);

    DetectionInput dazzled = Looking({0, 0, 5});
    dazzled.HasViewer = true;
    dazzled.ViewerNightVision = true;
    dazzled.TargetLight = 0.8f;
    EXPECT_FLOAT_EQ(ComputeDetectionTime(dazzled), CannotNotice);
    dazzled.TargetLight = 0.79f;
    EXPECT_LT(ComputeDetectionTime(dazzled), CannotNotice);
}

TEST(Detection, NightSightInDaylightSeesOnlyFiveMetresAtOnce) {
    DetectionInput in = Looking({0, 0, 20});
    in.AimMode = FireMode::AimOptFire;
    in.Scope = ScopeSight{false, 2, 10, 0, 0.3f};
    in.Sky = 0.7f;
    // Dark factor 0.3: pose factor 1.15, D = 23 against R = 5.
    EXPECT_FLOAT_EQ(ComputeDetectionTime(in), 5.0f);
    in.TargetPoint = {0, 0, 4};
    EXPECT_FLOAT_EQ(ComputeDetectionTime(in), 0);
}

TEST(Detection, StealthSkillStretchesAndReactionTimes) {
    EXPECT_NEAR(ApplyStealthSkill(2, 100), 2 * std::pow(2.0f, 1.5f), 1e-4f);
    EXPECT_FLOAT_EQ(ApplyStealthSkill(4, 100), CannotNotice);
    EXPECT_FLOAT_EQ(ApplyStealthSkill(CannotNotice, 0), CannotNotice);
    EXPECT_FLOAT_EQ(WatcherReactionTime(4), 5);
    EXPECT_NEAR(WatcherReactionTime(40) * 0.2f, 0.51f, 1e-5f);
    EXPECT_FLOAT_EQ(WatcherReactionTime(80), 0.1f);
    EXPECT_FLOAT_EQ(MoveDetectionFactor(2, 2), 6.0f);
    EXPECT_FLOAT_EQ(MoveDetectionFactor(3, 0), 1.0f);
}

}  // namespace
}  // namespace w9
