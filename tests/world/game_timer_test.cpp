#include "world/game_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "platform/system/clock.h"
#include "platform/system/service.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr std::int64_t Millisecond = 1'000'000;

struct EventLog : TimerSurroundings {
    bool PauseStopsTime() override { return Paused; }
    void HourPassed() override { Events.push_back("hour"); }
    void DayPassed() override { Events.push_back("day"); }
    void DayPeriodChanged(int period) override { Periods.push_back(period); }
    void RealSecondPassed() override { Events.push_back("real second"); }
    void GameSecondPassed() override { Events.push_back("game second"); }

    bool Paused = false;
    std::vector<std::string> Events;
    std::vector<int> Periods;
};

class GameTimerTest : public testing::Test {
protected:
    GameTimerTest() { mode->Set(ScreenId::MainHud, RunState::Tactical); }

    // One frame step whose real frame time is the given number of milliseconds.
    void Frame(std::int64_t milliseconds) { FrameOf(milliseconds * Millisecond); }
    void FrameOf(std::int64_t nanoseconds) {
        clock.Advance(nanoseconds);
        timer.Tick();
    }

    ManualClock clock;
    Replacement<Clock> useClock{clock};
    Installed<GameMode> mode;
    EventLog events;
    GameTimer timer{events};
};

TEST_F(GameTimerTest, FrameTimesFollowTheCounterAndAreClamped) {
    Frame(20);
    EXPECT_FLOAT_EQ(timer.RealFrameTime(), 0.02f);
    EXPECT_FLOAT_EQ(timer.GameFrameTime(), 0.02f);

    // A frame of 2 s (a window drag) counts as 0.1 s.
    timer.SetVelocity(0.5f);
    Frame(2000);
    EXPECT_FLOAT_EQ(timer.RealFrameTime(), 0.1f);
    EXPECT_FLOAT_EQ(timer.GameFrameTime(), 0.05f);
    EXPECT_NEAR(timer.GlobalRealTime(), 2.02, 1e-6);

    // The counter has not moved since the last measurement.
    Frame(0);
    EXPECT_FLOAT_EQ(timer.RealFrameTime(), 0.001f);
    EXPECT_EQ(timer.FrameCounter(), 3);
}

TEST_F(GameTimerTest, AnOverrideReplacesOneMeasurement) {
    timer.OverrideNextFrameTime(0.05f);
    Frame(10);
    EXPECT_FLOAT_EQ(timer.RealFrameTime(), 0.05f);
    Frame(10);
    EXPECT_FLOAT_EQ(timer.RealFrameTime(), 0.01f);
}

TEST_F(GameTimerTest, PauseAndMenusStopGameTimeButNotRealTime) {
    events.Paused = true;
    Frame(50);
    EXPECT_FLOAT_EQ(timer.RealFrameTime(), 0.05f);
    EXPECT_EQ(timer.GameFrameTime(), 0);

    events.Paused = false;
    mode->Set(ScreenId::MainMenu, RunState::Frozen);
    Frame(50);
    EXPECT_EQ(timer.GameFrameTime(), 0);
    // The character selection screen lets time run although the world is frozen.
    mode->Set(ScreenId::CharacterSelection, RunState::Frozen);
    Frame(50);
    EXPECT_FLOAT_EQ(timer.GameFrameTime(), 0.05f);
}

TEST_F(GameTimerTest, ScriptSecondsCountOnlyInTheMainHud) {
    for (int i = 0; i < 11; ++i) Frame(100);
    EXPECT_EQ(events.Events, (std::vector<std::string>{"real second", "game second"}));
    events.Events.clear();
    mode->Set(ScreenId::Talk, RunState::Tactical);
    for (int i = 0; i < 20; ++i) Frame(100);
    EXPECT_TRUE(events.Events.empty());
}

TEST_F(GameTimerTest, FramesPerSecondOfAFullSecond) {
    // 1/32 s is exact in binary, so the 32nd frame ends the second exactly.
    for (int i = 0; i < 31; ++i) FrameOf(31'250'000);
    EXPECT_EQ(timer.Rates().PerSecond, 0);
    FrameOf(31'250'000);
    EXPECT_FLOAT_EQ(timer.Rates().PerSecond, 32.0f);
}

struct CalendarCase {
    Calendar Start;
    float Seconds;
    Calendar End;
};

TEST_F(GameTimerTest, CalendarRollsOverWithoutLeapYears) {
    const CalendarCase cases[] = {
        {{2005, 11, 31, 23, 59, 30}, 45, {2006, 0, 1, 0, 0, 15}},
        {{2008, 1, 28, 23, 0, 0}, 3600, {2008, 2, 1, 0, 0, 0}},
        {{2005, 4, 17, 14, 25, 0}, 61, {2005, 4, 17, 14, 26, 1}},
    };
    for (const CalendarCase& c : cases) {
        timer.SetDate(c.Start);
        timer.AdvanceTime(c.Seconds);
        EXPECT_EQ(timer.Date(), c.End) << c.Start.Year << "-" << c.Start.MonthIndex;
    }
}

TEST_F(GameTimerTest, TheDayTurnsAtNine) {
    timer.SetDate({2005, 4, 17, 7, 59, 0});
    timer.AdvanceTime(3600 * 2);
    EXPECT_EQ(events.Events, (std::vector<std::string>{"hour", "hour", "day"}));
    events.Events.clear();
    timer.SetDate({2005, 4, 17, 23, 59, 0});
    timer.AdvanceTime(120);
    EXPECT_EQ(events.Events, (std::vector<std::string>{"hour"}));
}

TEST_F(GameTimerTest, SettingTheTimeOfDayCountsFromTheStart) {
    timer.SetTimeOfDay(14, 25, 0);
    EXPECT_EQ(timer.Date(), (Calendar{2005, 4, 17, 14, 25, 0}));
    EXPECT_EQ(timer.GlobalTime(), 0);
    timer.SetTimeOfDay(6, 0, 0);
    EXPECT_EQ(timer.GlobalTime(), 6 * 3600 - 51900);
}

TEST_F(GameTimerTest, GlobalTimeKeepsAdvancingLateInACampaign) {
    timer.SetGlobalTime(200.0 * 86400);  // two hundred days
    for (int i = 0; i < 100; ++i) timer.AdvanceTime(0.01f);
    EXPECT_NEAR(timer.GlobalTime(), 200.0 * 86400 + 1.0, 1e-4);
}

TEST(DayPeriod, PeriodsChangeHalfWayBetweenTheirStarts) {
    // (10 + 180) / 2 = 95, (1320 + 1380) / 2 = 1350.
    EXPECT_EQ(DayPeriodAt(0), 0);
    EXPECT_EQ(DayPeriodAt(94), 0);
    EXPECT_EQ(DayPeriodAt(95), 1);
    EXPECT_EQ(DayPeriodAt(14 * 60 + 25), 8);  // (960 + 1020) / 2 = 990 > 865
    EXPECT_EQ(DayPeriodAt(1349), 14);
    EXPECT_EQ(DayPeriodAt(1350), 15);
}

TEST_F(GameTimerTest, ThePeriodIsToldWhenItChanges) {
    ASSERT_EQ(events.Periods, (std::vector<int>{8}));
    timer.AdvanceTime(124 * 60);  // 16:29
    EXPECT_EQ(events.Periods.size(), 1u);
    timer.AdvanceTime(60);  // 16:30 is minute 990
    EXPECT_EQ(events.Periods, (std::vector<int>{8, 9}));
}

TEST_F(GameTimerTest, GameDateTexts) {
    timer.SetMonthNames(
        {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10", "M11", "M12"});
    timer.SetDate({2005, 4, 7, 9, 5, 7.9f});
    EXPECT_EQ(timer.FormatGameDate(false, false), "7 M5, 09:05");
    EXPECT_EQ(timer.FormatGameDate(true, false), "7 M5, 09:05.07");
    EXPECT_EQ(timer.FormatGameDate(false, true), "7 M5, 2005, 09:05.");
}

TEST_F(GameTimerTest, TheSavedClockReadsBackWithItsSlowMotions) {
    timer.SetDate({2006, 2, 3, 4, 5, 6.5f});
    timer.SetGlobalTime(1234.5);
    timer.Segments().Add(2.0f, 0.5f);
    timer.Segments().Add(3.0f, 0.25f);
    TextStream stream = TextStream::Deferred();
    timer.Write(stream);

    ManualClock otherClock;
    EventLog otherEvents;
    GameTimer loaded(otherEvents);
    TextReader reader = TextReader::OverMemory(stream.Text());
    reader.DefineBoolWords();
    loaded.Read(reader);
    EXPECT_EQ(loaded.Date(), (Calendar{2006, 2, 3, 4, 5, 6.5f}));
    EXPECT_EQ(loaded.GlobalTime(), 1234.5);
    EXPECT_FLOAT_EQ(loaded.Velocity(), 0.5f);
    ASSERT_EQ(loaded.Segments().Segments().size(), 2u);
    EXPECT_TRUE(loaded.Segments().Segments().front().Active);
    EXPECT_FLOAT_EQ(loaded.Segments().Segments().back().Remaining, 1.0f);
    EXPECT_EQ(loaded.RealFrameTime(), 0);
}

}  // namespace
}  // namespace w9
