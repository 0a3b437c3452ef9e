#include <gtest/gtest.h>

#include <algorithm>

#include "control/hud/status_rules.h"

namespace w9 {
namespace {

TEST(SpeedMessage, TextsForSpeeds) {
    SpeedText half = SpeedMessageText(0.5f);
    EXPECT_EQ(half.Text, 984);
    EXPECT_FLOAT_EQ(half.Value, 2.0f);
    SpeedText twice = SpeedMessageText(2.0f);
    EXPECT_EQ(twice.Text, 983);
    EXPECT_FLOAT_EQ(twice.Value, 2.0f);
    EXPECT_EQ(SpeedMessageText(1.0f).Text, 985);
    EXPECT_FALSE(SpeedMessageText(1.0f).HasValue);
}

TEST(SpeedMessage, SlidesInStaysTwoSecondsAfterTheLastChangeAndSlidesOut) {
    constexpr float Height = 12.5f;
    SpeedMessage message;
    message.Step(1.0f, 0.1f, Height);
    EXPECT_EQ(message.Phase, SpeedMessage::State::Hidden);

    message.Step(2.0f, 0.1f, Height);
    ASSERT_EQ(message.Phase, SpeedMessage::State::SlidingIn);
    // 12.5 pixels at 30 a second: five steps of 0.1 s.
    for (int i = 0; i < 4; ++i) message.Step(2.0f, 0.1f, Height);
    EXPECT_EQ(message.Phase, SpeedMessage::State::SlidingIn);
    message.Step(2.0f, 0.1f, Height);
    ASSERT_EQ(message.Phase, SpeedMessage::State::Shown);
    EXPECT_FLOAT_EQ(message.Offset, 0);

    for (int i = 0; i < 15; ++i) message.Step(2.0f, 0.1f, Height);
    message.Step(3.0f, 0.1f, Height);  // a change restarts the two seconds
    for (int i = 0; i < 19; ++i) message.Step(3.0f, 0.1f, Height);
    EXPECT_EQ(message.Phase, SpeedMessage::State::Shown);
    for (int i = 0; i < 3; ++i) message.Step(3.0f, 0.1f, Height);
    ASSERT_EQ(message.Phase, SpeedMessage::State::SlidingOut);

    // Back at speed 1 while it slides out: once hidden it slides in again at once.
    for (int i = 0; i < 6; ++i) message.Step(1.0f, 0.1f, Height);
    EXPECT_EQ(message.Phase, SpeedMessage::State::SlidingIn);
    EXPECT_FLOAT_EQ(message.ShownSpeed, 1.0f);
}

TEST(AdrenalineColour, FromCalmToRedAndBlueWhileTheGaugeIsLow) {
    EXPECT_EQ(AdrenalineColour(0, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(AdrenalineColour(6, 0, 0), 0xFFFF0000u);
    // k = 0.25: green 255, blue 127.
    EXPECT_EQ(AdrenalineColour(3, 0, 0), 0xFFFFFF7Fu);
    EXPECT_EQ(AdrenalineColour(6, 3, 10), 0xFF0000FFu);
    // n = 0.5 of the way from the floor: red 127, green 0, blue 127.
    EXPECT_EQ(AdrenalineColour(6, 6.5f, 10), 0xFF7F007Fu);
}

TEST(Heart, BeatsOnceASecondAtPulseSixty) {
    float phase = 0;
    int big = 0;
    for (int i = 0; i < 100; ++i) {
        phase = AdvanceHeartPhase(phase, 60, 0.01f);
        if (HeartPictureAt(phase) == 0) ++big;
    }
    EXPECT_NEAR(std::min(phase, 1 - phase), 0.0f, 1e-3f);
    EXPECT_NEAR(big, 20, 1);
    EXPECT_FLOAT_EQ(AdvanceHeartPhase(0.3f, 90, 0), 0.3f);  // paused: no game time, no beat
}

TEST(Indicators, SenseLevelsAndNumberEndings) {
    EXPECT_EQ(SenseIndicatorLevel(0.2f), 0);
    EXPECT_EQ(SenseIndicatorLevel(0.5f), 1);
    EXPECT_EQ(SenseIndicatorLevel(0.9f), 2);
    for (int n : {1, 21, 31}) EXPECT_EQ(CounterText(n), 970) << n;
    for (int n : {2, 4, 22, 24}) EXPECT_EQ(CounterText(n), 971) << n;
    for (int n : {5, 11, 14, 20, 25, 30}) EXPECT_EQ(CounterText(n), 972) << n;
    EXPECT_EQ(CounterText(0), 973);
    EXPECT_EQ(BurstCountText(1), 246);
    EXPECT_EQ(BurstCountText(21), 247);
    EXPECT_EQ(BurstCountText(11), 249);
    EXPECT_EQ(BurstCountText(10), 249);
    EXPECT_EQ(BurstCountText(3), 248);
}

TEST(Grades, HitChanceAndDamageBounds) {
    EXPECT_EQ(HitChanceGradeText(0.991f), 1039);
    EXPECT_EQ(HitChanceGradeText(0.99f), 1038);
    EXPECT_EQ(HitChanceGradeText(0), 1027);
    EXPECT_EQ(HitChanceGradeText(0.5f), 1034);
    EXPECT_EQ(DamageGradeText(0.01f), 1022);
    EXPECT_EQ(DamageGradeText(0.99f), 1026);
    EXPECT_EQ(DamageGradeText(0.5f), 1024);
}

}  // namespace
}  // namespace w9
