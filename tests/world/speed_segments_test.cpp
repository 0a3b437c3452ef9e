#include "world/speed_segments.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/math/random.h"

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

// Slow motion switched off or on while a segment runs: its end undoes only what its start did.
TEST(SpeedSegments, ASettingChangedMidwayLeavesNoSlowMotionBehind) {
    for (bool enabledAtStart : {true, false}) {
        SCOPED_TRACE(enabledAtStart ? "switched off midway" : "switched on midway");
        float velocity = 1.0f;
        bool enabled = enabledAtStart;
        SpeedSegments segments(velocity);
        segments.SetEnabled([&enabled] { return enabled; });
        segments.Add(2.0f, 0.2f);
        segments.Advance(0.1f * velocity);
        enabled = !enabled;
        for (int frame = 0; frame < 40 && !segments.Empty(); ++frame)
            segments.Advance(0.1f * velocity);
        EXPECT_TRUE(segments.Empty());
        EXPECT_FLOAT_EQ(velocity, 1.0f);
    }
}

// A fight played frame by frame: shots of any flight time, overlapping, some while paused, and
// the faster key pressed now and then. However they fall, the game runs at its own speed again
// once 2 s of running real time have passed after the last shot, and the indicator went on and
// off exactly as often as the slow motion began and ended.
TEST(SpeedSegments, EverySlowMotionEndsTwoRunningSecondsAfterTheLastShot) {
    constexpr float Frame = 1.0f / 30;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Random random(seed);
        float velocity = 1.0f;
        SpeedSegments segments(velocity);
        int shown = 0;
        int hidden = 0;
        segments.SetIndicator([&](bool on) { ++(on ? shown : hidden); });
        bool paused = false;
        int started = 0;
        for (int frame = 0; frame < 600; ++frame) {
            if (random.Draw() % 40 == 0) paused = !paused;
            segments.Advance(paused ? 0 : velocity * Frame);
            if (random.Draw() % 8 == 0) {
                bool wasOn = !segments.Empty();
                float flight = static_cast<float>(random.Draw() % 300) / 100.0f;
                StartEventSlowMotion(segments, flight + 0.01f);
                if (!wasOn && !segments.Empty()) ++started;
            }
            if (!segments.Empty() && random.Draw() % 50 == 0) velocity *= 1.5f;
        }
        paused = false;
        float running = 0;
        while (!segments.Empty() && running < 10.0f) {
            segments.Advance(velocity * Frame);
            running += Frame;
        }
        EXPECT_TRUE(segments.Empty());
        EXPECT_LE(running, 2.0f + Frame);
        EXPECT_NEAR(velocity, 1.0f, 1e-4f);
        EXPECT_GT(started, 0);
        EXPECT_EQ(shown, started);
        EXPECT_EQ(hidden, started);
    }
}

}  // namespace
}  // namespace w9
