#include "monster/combat/throw_arcs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace w9 {
namespace {

TEST(ThrowArcs, ClosedFormsAgreeWithEachOther) {
    // At 45 degrees to a target level with the hand 10 m off: v^2 = g d, v = 9.9045.
    float v = LaunchSpeedForAngle(0.7853982f, 10, 0);
    EXPECT_NEAR(v, std::sqrt(9.81f * 10), 1e-3f);
    EXPECT_NEAR(RangeForAngle(0.7853982f, v, 0, 1, 1), 10, 1e-3f);
    // A target 1 m up at 30 degrees, 8 m off: c = (1 - 8 tan 30) / 64 = -0.056546,
    // v = sqrt(4.905 / 0.056546) / cos 30 = 10.7546.
    float up = LaunchSpeedForAngle(0.5235988f, 8, 1);
    EXPECT_NEAR(up, 10.7546f, 2e-3f);
    EXPECT_NEAR(RangeForAngle(0.5235988f, up, 1, 1, 1), 8, 1e-3f);
    // Flat throws cannot rise to a target above the line of the throw.
    EXPECT_EQ(LaunchSpeedForAngle(0, 5, 1), -1);
    // Too slow to reach the height at all.
    EXPECT_EQ(RangeForAngle(0.5f, 2, 5, 1, 1), -1);
    // A rocket's tenth of gravity carries it ten times as far.
    EXPECT_NEAR(RangeForAngle(0.3f, 20, 0, 1, 0.1f), 10 * RangeForAngle(0.3f, 20, 0, 1, 1), 1e-2f);
}

TEST(ThrowArcs, TheSolverFindsTheFlatAndTheSteepArcOrTheFarthestThrow) {
    struct Case {
        float V, H, D;
        bool High;
    };
    for (Case c : {Case{15, 0, 12, false}, Case{15, 0, 12, true}, Case{20, -2, 25, false},
                   Case{20, 1.5f, 30, true}, Case{76, 0, 200, false}}) {
        std::optional<LaunchAngle> solved = SolveLaunchAngle(c.V, c.H, c.D, 1, c.High);
        ASSERT_TRUE(solved);
        EXPECT_NEAR(RangeForAngle(solved->Angle, c.V, c.H, solved->Branch, 1), c.D, 0.1f)
            << c.V << " " << c.D << " high " << c.High;
        if (c.High)
            EXPECT_GT(solved->Angle, 0.7853982f);
        else
            EXPECT_LT(solved->Angle, 0.7853982f);
    }
    // Out of reach: 10 m/s carries at most 10.19 m, at about 45 degrees.
    std::optional<LaunchAngle> shortThrow = SolveLaunchAngle(10, 0, 30, 1, false);
    ASSERT_TRUE(shortThrow);
    EXPECT_LT(shortThrow->Best, 30);
    EXPECT_GT(shortThrow->Best, 9.5f);
    // No speed reaches a height above v^2 / 2g.
    EXPECT_FALSE(SolveLaunchAngle(5, 2, 3, 1, false));
}

TEST(ThrowArcs, WithoutALevelNothingStopsAnArcAndItFallsAsItShould) {
    EXPECT_FALSE(TraceArc(nullptr, {0, 1, 0}, {0, 5, 5}));
    Vector3 p = ArcPoint({0, 1, 0}, {3, 4, 0}, 2);
    EXPECT_NEAR(p.X, 6, 1e-5f);
    EXPECT_NEAR(p.Y, 1 + 8 - 4.905f * 4, 1e-4f);
    // Up at 4.905 m/s from 1 m, down to the ground: 4.905 t^2 - 4.905 t - 1 = 0,
    // t = (4.905 + sqrt(4.905^2 + 19.62)) / 9.81 = 1.17370.
    EXPECT_NEAR(TraceArcToHeight(nullptr, {0, 1, 0}, {1, 4.905f, 0}, 0, false), 1.17370f, 1e-3f);
    // An arc that never comes up to the height: the time of its apex.
    EXPECT_NEAR(TraceArcToHeight(nullptr, {0, 1, 0}, {1, 4.905f, 0}, 5, false), 0.5f, 1e-4f);
    Vector3 v = LaunchVelocity({0, 0, 0}, {3, 5, 4}, 0.5235988f, 10);
    EXPECT_NEAR(v.X, 0.6f * 8.660254f, 1e-4f);
    EXPECT_NEAR(v.Z, 0.8f * 8.660254f, 1e-4f);
    EXPECT_NEAR(v.Y, 5, 1e-4f);
}

}  // namespace
}  // namespace w9
