#include "world/game_timer.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "platform/system/clock.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr double StartOfDayCount = 51900.0;  // 14:25 in seconds

// Where each period of the day begins, in minutes since midnight.
constexpr std::array<int, DayPeriodCount> DayPeriodStarts = {
    10, 180, 300, 360, 420, 500, 580, 660, 960, 1020, 1080, 1140, 1200, 1260, 1320, 1380};

constexpr std::array<int, 12> MonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const GameMode& ModeOrDefault() {
    static const GameMode none;
    GameMode* mode = FindGameMode();
    return mode ? *mode : none;
}

}  // namespace

int DayPeriodAt(int minutesOfDay) {
    for (int n = 0; n + 1 < DayPeriodCount; ++n) {
        int twiceMidpoint = DayPeriodStarts[n] + DayPeriodStarts[n + 1];
        if (twiceMidpoint > 2 * minutesOfDay) return n;
    }
    return DayPeriodCount - 1;
}

int DayPeriodStartMinutes(int period) {
    return DayPeriodStarts[std::clamp(period, 0, DayPeriodCount - 1)];
}

int DaysInMonth(int monthIndex) { return MonthLengths[std::clamp(monthIndex, 0, 11)]; }

GameTimer::GameTimer(TimerSurroundings& surroundings) : m_Surroundings(surroundings) {
    m_DayPeriod = DayPeriodAt(m_Calendar.Hour * 60 + m_Calendar.Minute);
    m_Surroundings.DayPeriodChanged(m_DayPeriod);
}

void GameTimer::Tick(bool notPaused) {
    ++m_FrameCounter;
    m_RealFrameTime = m_Thread.Measure();
    if (m_Override != -1.0f) {
        m_RealFrameTime = m_Override;
        m_Override = -1.0f;
    }
    if (m_Surroundings.VideoPlaying()) return;

    CountFrameRate();
    m_GlobalRealTime += m_RealFrameTime;
    m_Surroundings.ExchangeVelocity(m_Velocity);
    m_Surroundings.NetworkStep(m_RealFrameTime);
    m_RealFrameTime = std::min(m_RealFrameTime, LongestGameFrame);
    m_Surroundings.NewEffectFrame();
    m_Surroundings.MoveCamera(m_RealFrameTime);

    const GameMode& mode = ModeOrDefault();
    bool frozen = mode.Run() == RunState::Frozen && !mode.Is(ScreenId::CharacterSelection);
    if (frozen || m_Surroundings.PauseStopsTime()) {
        m_GameFrameTime = 0;
    } else {
        m_GameFrameTime = m_Velocity * m_RealFrameTime;
        if (mode.Run() != RunState::Frozen) m_Surroundings.AdvanceEconomy(m_GameFrameTime);
        if (m_Surroundings.GameSessionActive()) AdvanceTime(m_GameFrameTime);
    }
    CountScriptSeconds(notPaused);
    if (m_Surroundings.ReplayPaused()) m_GameFrameTime = 0;
}

void GameTimer::CountFrameRate() {
    if (m_RealFrameTime <= 0) return;
    m_RateSecond += m_RealFrameTime;
    if (m_RateSecond < 1.0f) {
        ++m_RateFrames;
        float rate = 1.0f / m_RealFrameTime;
        if (rate > m_RunningHighest) {
            m_RunningHighest = rate;
        } else if (rate < m_RunningLowest) {
            m_RunningLowest = rate;
        }
        return;
    }
    // The part of this frame that still belongs to the second counts as a fraction of a frame.
    float share = 1.0f - (m_RateSecond - m_RealFrameTime);
    m_Rates.PerSecond = share / m_RealFrameTime + static_cast<float>(m_RateFrames);
    m_RateSecond = 0;
    m_RateFrames = 0;
    m_Rates.Lowest = m_RunningLowest;
    m_Rates.Highest = m_RunningHighest;
    m_RunningLowest = 100000.0f;
    m_RunningHighest = 0;
}

void GameTimer::CountScriptSeconds(bool notPaused) {
    const GameMode& mode = ModeOrDefault();
    bool scripted = mode.Run() != RunState::Frozen && mode.Is(ScreenId::MainHud) && notPaused &&
                    mode.Type() != GameType::Replay && mode.Type() != GameType::Multiplayer;
    if (!scripted) return;
    m_RealSecondCount += m_RealFrameTime;
    if (m_RealSecondCount >= 1.0f) {
        m_Surroundings.RealSecondPassed();
        m_RealSecondCount -= 1.0f;
    }
    m_GameSecondCount += m_GameFrameTime;
    if (m_GameSecondCount >= 1.0f) {
        m_Surroundings.GameSecondPassed();
        m_GameSecondCount -= 1.0f;
    }
}

void GameTimer::AdvanceTime(float gameSeconds) {
    m_GlobalTime += gameSeconds;
    m_Calendar.Seconds += gameSeconds;
    if (m_Surroundings.ScriptTimeEventsAllowed()) m_Surroundings.TimeAdvanced();
    RollCalendar();
    UpdateDayPeriod();
}

void GameTimer::RollCalendar() {
    Calendar& c = m_Calendar;
    while (c.Seconds >= 60.0f) {
        ++c.Minute;
        c.Seconds -= 60.0f;
        while (c.Minute > 59) {
            if (m_Surroundings.ScriptTimeEventsAllowed()) m_Surroundings.HourPassed();
            c.Minute -= 60;
            ++c.Hour;
            if (c.Hour == 9 && !m_Surroundings.Loading()) m_Surroundings.DayPassed();
            while (c.Hour > 23) {
                c.Hour -= 24;
                ++c.Day;
                while (c.Day > DaysInMonth(c.MonthIndex)) {
                    c.Day -= DaysInMonth(c.MonthIndex);
                    ++c.MonthIndex;
                    while (c.MonthIndex > 11) {
                        c.MonthIndex -= 12;
                        ++c.Year;
                    }
                }
            }
        }
    }
}

void GameTimer::UpdateDayPeriod() {
    int period = DayPeriodAt(m_Calendar.Hour * 60 + m_Calendar.Minute);
    if (period == m_DayPeriod) return;
    m_DayPeriod = period;
    m_Surroundings.DayPeriodChanged(period);
}

void GameTimer::SetTimeOfDay(int hours, int minutes, float seconds) {
    m_Calendar.Hour = 0;
    m_Calendar.Minute = 0;
    m_Calendar.Seconds = 0;
    m_GlobalTime = 0;
    AdvanceTime(static_cast<float>(hours * 3600 + minutes * 60) + seconds);
    m_GlobalTime -= StartOfDayCount;
    m_Surroundings.TimeOfDayJumped();
}

void GameTimer::SetToLocalTime() {
    LocalTime now = CurrentClock().Local();
    m_Calendar = {now.Year, now.Month - 1, now.Day,
                  now.Hour, now.Minute,    static_cast<float>(now.Second)};
    UpdateDayPeriod();
}

std::string GameTimer::FormatGameDate(bool withSeconds, bool withYear) const {
    const Calendar& c = m_Calendar;
    const std::string& month = m_MonthNames[std::clamp(c.MonthIndex, 0, 11)];
    std::string text =
        withYear ? fmt::format("{} {}, {}, {:02}:{:02}.", c.Day, month, c.Year, c.Hour, c.Minute)
                 : fmt::format("{} {}, {:02}:{:02}", c.Day, month, c.Hour, c.Minute);
    if (withSeconds) text += fmt::format(".{:02}", static_cast<int>(c.Seconds));
    return text;
}

std::string GameTimer::FormatRealDate(bool withSeconds) const {
    LocalTime now = CurrentClock().Local();
    const std::string& month = m_MonthNames[std::clamp(now.Month - 1, 0, 11)];
    if (withSeconds) {
        return fmt::format("{} {}, {}, {:02}:{:02}.{:02}", now.Day, month, now.Year, now.Hour,
                           now.Minute, now.Second);
    }
    return fmt::format("{} {}, {}, {:02}:{:02}", now.Day, month, now.Year, now.Hour, now.Minute);
}

void GameTimer::ClearFrameTimes() {
    m_RealFrameTime = 0;
    m_GameFrameTime = 0;
    m_RealSecondCount = 0;
    m_GameSecondCount = 0;
}

void GameTimer::Write(TextStream& stream) const {
    stream.WriteKeyword("GlobalTime");
    stream.WriteFloat(static_cast<float>(m_GlobalTime));
    stream.WriteKeyword("GlobalRealTime");
    stream.WriteFloat(static_cast<float>(m_GlobalRealTime));
    stream.WriteKeyword("Velocity");
    stream.WriteFloat(m_Velocity);
    stream.WriteInt(m_Calendar.Year);
    stream.WriteInt(m_Calendar.MonthIndex);
    stream.WriteInt(m_Calendar.Day);
    stream.WriteInt(m_Calendar.Hour);
    stream.WriteInt(m_Calendar.Minute);
    stream.WriteFloat(m_Calendar.Seconds);
    stream.WriteKeyword("STIList");
    for (const SpeedSegment& segment : m_Segments.Segments()) {
        stream.WriteKeyword("Item");
        stream.WriteFloat(segment.Duration);
        stream.WriteFloat(segment.Remaining);
        stream.WriteFloat(segment.Target);
        stream.WriteFloat(segment.Current);
        stream.WriteInt(segment.Active ? 1 : 0);
    }
}

void GameTimer::Read(TextReader& reader) {
    reader.SkipKeyword("GlobalTime");
    m_GlobalTime = reader.GetFloat();
    reader.SkipKeyword("GlobalRealTime");
    m_GlobalRealTime = reader.GetFloat();
    reader.SkipKeyword("Velocity");
    m_Velocity = reader.GetFloat();
    m_Calendar.Year = reader.GetInt();
    m_Calendar.MonthIndex = std::clamp(reader.GetInt(), 0, 11);
    m_Calendar.Day = reader.GetInt();
    m_Calendar.Hour = reader.GetInt();
    m_Calendar.Minute = reader.GetInt();
    m_Calendar.Seconds = reader.GetFloat();
    reader.SkipKeyword("STIList");
    std::list<SpeedSegment> segments;
    while (reader.TestKeyword("Item")) {
        SpeedSegment segment;
        segment.Duration = reader.GetFloat();
        segment.Remaining = reader.GetFloat();
        segment.Target = reader.GetFloat();
        segment.Current = reader.GetFloat();
        segment.Active = reader.GetBool();
        segments.push_back(segment);
    }
    // The saved speed factor already holds the active segment's factor.
    float velocity = m_Velocity;
    m_Segments.Restore(std::move(segments));
    m_Velocity = velocity;
    ClearFrameTimes();
    UpdateDayPeriod();
}

}  // namespace w9
