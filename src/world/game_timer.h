// The game's clock. Once per frame step it measures the real time since the previous frame,
// derives the game time of the frame from the speed factor and the pause, keeps the calendar
// (from 17 May 2005, 14:25), tells the game when the hour, the day and the period of the day
// change, raises the scripts' second events and keeps frame-rate figures. Every per-frame update
// takes its time from here; nothing else reads the clock.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/speed_segments.h"
#include "world/timer_thread.h"

namespace w9 {

class TextReader;
class TextStream;

// Real seconds: a longer frame counts as this long.
inline constexpr float LongestGameFrame = 0.1f;

// What a tick asks of the rest of the game and tells it. The application wires these to the
// subsystems; the defaults are what a game without them does.
class TimerSurroundings {
public:
    virtual ~TimerSurroundings() = default;

    virtual bool VideoPlaying() { return false; }
    // A replay runs the world at its playback speed.
    virtual void ExchangeVelocity(float& /*velocity*/) {}
    virtual bool ReplayPaused() { return false; }
    virtual void NetworkStep(float /*realFrameTime*/) {}
    virtual void NewEffectFrame() {}
    // The camera's step, which may hold the automatic pause while a camera path runs.
    virtual void MoveCamera(float /*realFrameTime*/) {}
    // The pause stops game time (and no network game holds it running).
    virtual bool PauseStopsTime() { return false; }
    virtual void AdvanceEconomy(float /*gameSeconds*/) {}
    virtual bool GameSessionActive() { return true; }
    virtual bool Loading() { return false; }
    // Whether calendar events reach the scripts now (not in a network game or a replay panel).
    virtual bool ScriptTimeEventsAllowed() { return true; }

    virtual void RealSecondPassed() {}
    virtual void GameSecondPassed() {}
    virtual void TimeAdvanced() {}
    virtual void HourPassed() {}
    // The day turns at 9:00, when the daily records of the world start again.
    virtual void DayPassed() {}
    virtual void DayPeriodChanged(int /*period*/) {}
    virtual void TimeOfDayJumped() {}
};

// Stored as five ints and a float in saves.
struct Calendar {
    int Year = 2005;
    int MonthIndex = 4;  // 0 January .. 11 December
    int Day = 17;        // 1-based
    int Hour = 14;
    int Minute = 25;
    float Seconds = 0;

    friend bool operator==(const Calendar&, const Calendar&) = default;
};

struct FrameRates {
    float PerSecond = 0;  // frames in the last full second
    float Lowest = 0;     // lowest instantaneous rate of the last full second
    float Highest = 0;
};

inline constexpr int DayPeriodCount = 16;

// The period of the day (0..15) for a time of day in minutes since midnight.
int DayPeriodAt(int minutesOfDay);
// The key time of a period, in minutes since midnight: the light maps of the period are lit for it.
int DayPeriodStartMinutes(int period);

int DaysInMonth(int monthIndex);  // no leap years

class GameTimer {
public:
    explicit GameTimer(TimerSurroundings& surroundings);
    GameTimer(const GameTimer&) = delete;
    GameTimer& operator=(const GameTimer&) = delete;

    // Seconds since the previous measurement, for loading frames that run no tick.
    float MeasureElapsed() { return m_Thread.Measure(); }

    // One frame's clock step. A modal loop ticks with notPaused off, which holds the scripts'
    // second events back.
    void Tick(bool notPaused = true);

    void AdvanceTime(float gameSeconds);
    // Sets the time of the current day; GlobalTime then counts from 14:25.
    void SetTimeOfDay(int hours, int minutes, float seconds);
    void SetToLocalTime();

    // "17 May, 2005, 14:25." with the year, else "17 May, 14:25"; with seconds ".07" follows.
    std::string FormatGameDate(bool withSeconds, bool withYear) const;
    // The computer's local date and time, the same way.
    std::string FormatRealDate(bool withSeconds) const;
    // The month names come from the local texts, which the application loads.
    void SetMonthNames(std::array<std::string, 12> names) { m_MonthNames = std::move(names); }

    // The next measured real frame time is replaced once by this (seconds).
    void OverrideNextFrameTime(float seconds) { m_Override = seconds; }

    float RealFrameTime() const { return m_RealFrameTime; }
    float GameFrameTime() const { return m_GameFrameTime; }
    float Velocity() const { return m_Velocity; }
    void SetVelocity(float velocity) { m_Velocity = velocity; }
    // Game seconds since 14:25 of the first day, summed in a double so that it keeps advancing
    // over a long campaign.
    double GlobalTime() const { return m_GlobalTime; }
    void SetGlobalTime(double seconds) { m_GlobalTime = seconds; }
    double GlobalRealTime() const { return m_GlobalRealTime; }
    void SetGlobalRealTime(double seconds) { m_GlobalRealTime = seconds; }
    int FrameCounter() const { return m_FrameCounter; }
    const Calendar& Date() const { return m_Calendar; }
    void SetDate(const Calendar& date) { m_Calendar = date; }
    int DayPeriod() const { return m_DayPeriod; }
    const FrameRates& Rates() const { return m_Rates; }
    SpeedSegments& Segments() { return m_Segments; }

    // The clock's block of a saved game: the times, the speed factor, the calendar and the slow
    // motions. GlobalTime keeps its saved form, a float.
    void Write(TextStream& stream) const;
    void Read(TextReader& reader);

private:
    void ClearFrameTimes();
    void CountFrameRate();
    void CountScriptSeconds(bool notPaused);
    void RollCalendar();
    void UpdateDayPeriod();

    TimerSurroundings& m_Surroundings;
    TimerThread m_Thread;
    int m_FrameCounter = 0;
    Calendar m_Calendar;
    double m_GlobalTime = 0;
    double m_GlobalRealTime = 0;
    float m_RealFrameTime = 0;
    float m_GameFrameTime = 0;
    float m_RealSecondCount = 0;
    float m_GameSecondCount = 0;
    float m_Velocity = 1.0f;
    float m_Override = -1.0f;
    FrameRates m_Rates;
    float m_RateSecond = 0;  // real seconds of the second being counted
    int m_RateFrames = 0;
    float m_RunningLowest = 100000.0f;
    float m_RunningHighest = 0;
    int m_DayPeriod = 0;
    std::array<std::string, 12> m_MonthNames;
    SpeedSegments m_Segments{m_Velocity};
};

// The game clock: the world's while it has one (from the logo videos on, and from set-up to
// shutdown), or the one a test installed; null otherwise.
GameTimer* FindGameTimer();

}  // namespace w9
