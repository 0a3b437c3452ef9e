#include "core/math/spread.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/angles.h"

namespace w9 {
namespace {

// Reference values from the error function: P(0 <= Z <= x) = erf(x / sqrt 2) / 2.
TEST(Spread, NormalAreaMatchesTheErrorFunction) {
    struct Case {
        float X;
        double Area;
    };
    for (const Case& c :
         {Case{0.5f, 0.1914624612740131}, Case{1, 0.3413447460685429}, Case{2, 0.4772498680518208},
          Case{-1, 0.3413447460685429}, Case{3, 0.4986501019683699}}) {
        EXPECT_NEAR(NormalAreaToX(c.X, 0.0001f), c.Area, 2e-4) << c.X;
    }
    EXPECT_NEAR(NormalAreaToX(0.00005f, 0.0001f), 0.00005 * 0.3989422804014, 1e-9);
}

TEST(Spread, NormalAreaOfAHugeArgumentEndsAsOne) {
    // The series overflows long before it settles; the result is not a number, which counts as 1.
    EXPECT_EQ(NormalAreaToX(1000.0f, 0.0001f), 1.0f);
}

// Reference sigmas: R / z with z the normal quantile of 1/2 + p/2.
TEST(Spread, DeviationPutsTheShareWithinTheRadius) {
    struct Case {
        float Radius, Share;
        double Sigma;
    };
    for (const Case& c : {Case{1, 0.5f, 1.482602218505602}, Case{2, 0.9f, 1.2159136638235388},
                          Case{0.5f, 0.1f, 3.97894828054527}}) {
        EXPECT_NEAR(SpreadDeviation(c.Radius, c.Share), c.Sigma, 1e-3) << c.Share;
    }
    EXPECT_EQ(SpreadDeviation(1, 0.0009f), 1000000.0f);
}

TEST(Spread, AboutTheShareFallsWithinTheRadius) {
    Random random(42);
    int within = 0;
    constexpr int Samples = 20000;
    for (int i = 0; i < Samples; ++i) {
        Vector2 offset = SampleSpreadOffset(2, 2, 0.6f, 10, random);
        within += Length(offset) <= 2;
    }
    EXPECT_NEAR(within / double(Samples), 0.6, 0.02);
}

TEST(Spread, TinyShareDrawsTheRadiusEvenlyWithinTheClamp) {
    // Sigma 1000000 against a limit of 0.1 used to redraw for ever; now one Unit gives the
    // radius and the next the direction.
    Random random(7), replay(7);
    for (int i = 0; i < 1000; ++i) {
        SpreadSample sample = SampleSpreadOffsetWithAngle(0.2f, 0.1f, 0.0001f, 0.5f, random);
        float radius = replay.Unit() * 0.1f;
        float angle = replay.Unit() * TwoPi;
        ASSERT_FLOAT_EQ(sample.Angle, angle);
        ASSERT_NEAR(sample.Offset.X, radius * std::cos(angle), 1e-6f);
        ASSERT_NEAR(sample.Offset.Y, radius * std::sin(angle) * 0.5f, 1e-6f);
    }
}

TEST(Spread, ZeroRadiusGivesTheCentreAndDrawsNothing) {
    Random random(3);
    EXPECT_EQ(SampleSpreadOffset(0, 1, 0.5f, 2, random), Vector2{});
    EXPECT_EQ(SampleSpreadOffsetAtAngle(0, 1, 0.5f, 1.0f, 2, random), Vector2{});
    EXPECT_EQ(random.State(), 3u);
}

TEST(Spread, GivenAngleAndVerticalScale) {
    Random random(11);
    for (int i = 0; i < 100; ++i) {
        Vector2 along = SampleSpreadOffsetAtAngle(1, 3, 0.7f, 0, 1.5f, random);
        ASSERT_GE(along.X, 0);
        ASSERT_LE(along.X, 1.5f);
        ASSERT_EQ(along.Y, 0);
        Vector2 up = SampleSpreadOffsetAtAngle(1, 3, 0.7f, Pi / 2, 1.5f, random);
        ASSERT_LE(std::fabs(up.Y), 4.5f + 1e-5f);  // the vertical radius is 3 times the other
    }
}

}  // namespace
}  // namespace w9
