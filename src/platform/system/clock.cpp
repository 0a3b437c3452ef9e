#include "platform/system/clock.h"

#include <ctime>

#include "platform/system/service.h"

namespace w9 {

namespace {

class SystemClock : public Clock {
public:
    std::int64_t Nanoseconds() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    LocalTime Local() override {
        std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    }
};

}  // namespace

Clock& CurrentClock() {
    static SystemClock system;
    if (Clock* replacement = FindReplacement<Clock>()) return *replacement;
    return system;
}

}  // namespace w9
