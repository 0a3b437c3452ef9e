#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "control/hud/status_rules.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"

namespace w9 {
namespace {

// The message of every step of the speed keys, in the texts the game ships, and of a stretch of
// slow motion.
TEST(SpeedMessage, EachStepShowsItsExactFactor) {
    std::ifstream file(std::filesystem::path(W9_SOURCE_DIR) / "assets" / "text" / "local.txt");
    std::stringstream content;
    content << file.rdbuf();
    Installed<LocalStringTable> texts;
    TextReader reader = TextReader::OverMemory(content.str());
    texts->Read(reader);
    auto message = [](float speed) {
        SpeedText chosen = SpeedMessageText(speed);
        std::string_view text = GetLocalString(chosen.Text);
        return chosen.HasValue ? FormatDataText(text, chosen.Value).Text : std::string(text);
    };
    const std::pair<float, std::string_view> cases[] = {
        {1.0f, "Normal speed"},      {1.5f, "Speed x1.5"},          {2.25f, "Speed x2.25"},
        {3.375f, "Speed x3.375"},    {5.0625f, "Speed x5.0625"},    {1 / 1.5f, "Speed 1/1.5"},
        {1 / 2.25f, "Speed 1/2.25"}, {1 / 3.375f, "Speed 1/3.375"}, {1 / 5.0625f, "Speed 1/5.0625"},
        {0.2f, "Speed 1/5"},         {0.35f, "Speed 1/2.86"},       {2.0f, "Speed x2"},
    };
    for (const auto& [speed, shown] : cases) EXPECT_EQ(message(speed), shown) << speed;
    // Speeds that drifted off a step by float products show the step.
    EXPECT_EQ(message(1.5f * (2.0f / 3.0f) * 1.5f * 1.5f), "Speed x2.25");
    EXPECT_EQ(message(0.44444448f), "Speed 1/2.25");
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
