// The two clocks the game may read: a monotonic counter for timing frames, and the local calendar
// time for file names and log headers. Tests replace both through Replacement<Clock>.
#pragma once

#include <cstdint>

namespace w9 {

struct LocalTime {
    int Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Nanoseconds since an arbitrary start; never goes backwards.
    virtual std::int64_t Nanoseconds() = 0;
    virtual LocalTime Local() = 0;
};

// The replacement when a test installed one, else the system's clocks.
Clock& CurrentClock();

// A clock that moves only when told to.
class ManualClock : public Clock {
public:
    std::int64_t Nanoseconds() override { return m_Nanoseconds; }
    LocalTime Local() override { return m_Local; }

    void Advance(std::int64_t nanoseconds) { m_Nanoseconds += nanoseconds; }
    void SetLocal(const LocalTime& time) { m_Local = time; }

private:
    std::int64_t m_Nanoseconds = 0;
    LocalTime m_Local;
};

}  // namespace w9
