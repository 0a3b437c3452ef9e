#include "world/speed_segments.h"

#include <gtest/gtest.h>

#include <iterator>

namespace w9 {
namespace {

TEST(SpeedSegments, ASegmentSlowsTheClockUntilItEnds) {
    float velocity = 1.0f;
    SpeedSegments segments(velocity);
    segments.Add(2.0f, 0.5f);
    EXPECT_FLOAT_EQ(velocity, 0.5f);
    // 0.5 game seconds at half speed use a full second of the segment.
    segments.Advance(0.5f);
    EXPECT_FLOAT_EQ(segments.Segments().front().Remaining, 1.0f);
    EXPECT_FLOAT_EQ(velocity, 0.5f);
    segments.Advance(0.5f);
    EXPECT_TRUE(segments.Empty());
    EXPECT_FLOAT_EQ(velocity, 1.0f);
}

TEST(SpeedSegments, TheLastFifthBlendsTowardsNormalSpeed) {
    float velocity = 1.0f;
    SpeedSegments segments(velocity);
    segments.Add(10.0f, 0.5f);
    // 9 s of the segment used: half way through its last fifth.
    segments.Advance(4.5f);
    EXPECT_FLOAT_EQ(segments.Segments().front().Current, 0.75f);
    EXPECT_FLOAT_EQ(velocity, 0.75f);
}

TEST(SpeedSegments, OverlapsRunAtTheLargerFactor) {
    float velocity = 1.0f;
    SpeedSegments segments(velocity);
    segments.Add(2.0f, 0.3f);
    segments.Add(1.0f, 0.5f);
    // The new second covers the first half of the older segment: split there.
    ASSERT_EQ(segments.Segments().size(), 2u);
    EXPECT_FLOAT_EQ(segments.Segments().front().Remaining, 1.0f);
    EXPECT_FLOAT_EQ(segments.Segments().front().Target, 0.5f);
    EXPECT_FLOAT_EQ(segments.Segments().back().Remaining, 1.0f);
    EXPECT_FLOAT_EQ(segments.Segments().back().Target, 0.3f);
    EXPECT_FLOAT_EQ(velocity, 0.5f);

    // A longer one outlasts the list: the rest is appended.
    segments.Add(3.0f, 0.4f);
    ASSERT_EQ(segments.Segments().size(), 3u);
    EXPECT_FLOAT_EQ(segments.Segments().front().Target, 0.5f);
    EXPECT_FLOAT_EQ(std::next(segments.Segments().begin())->Target, 0.4f);
    EXPECT_FLOAT_EQ(segments.Segments().back().Remaining, 1.0f);
    EXPECT_FLOAT_EQ(velocity, 0.5f);
}

TEST(SpeedSegments, DisabledSlowMotionLeavesTheSpeed) {
    float velocity = 1.0f;
    SpeedSegments segments(velocity);
    segments.SetEnabled([] { return false; });
    segments.Add(2.0f, 0.5f);
    EXPECT_FLOAT_EQ(velocity, 1.0f);
    segments.Free();
    EXPECT_FLOAT_EQ(velocity, 1.0f);
}

TEST(SpeedSegments, EventStrengthChoosesTheFactor) {
    struct Case {
        float Strength;
        bool Starts;
        float Factor;
    };
    for (Case c : {Case{1.0f, true, 0.5f}, Case{0.1f, true, 0.2f}, Case{2.0f, true, 1.0f},
                   Case{2.5f, false, 1.0f}}) {
        float velocity = 1.0f;
        SpeedSegments segments(velocity);
        StartEventSlowMotion(segments, c.Strength);
        EXPECT_EQ(!segments.Empty(), c.Starts) << c.Strength;
        EXPECT_FLOAT_EQ(velocity, c.Factor) << c.Strength;
    }
}

}  // namespace
}  // namespace w9
