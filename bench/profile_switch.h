// Turns a waiting profiler on for the frames a benchmark times and off after them, so that a
// profile of a fight holds its frames and not the level's loading. The profiler is started
// paused with a control FIFO, and W9_PROFILE_CONTROL names that FIFO:
//   mkfifo ctl && W9_PROFILE_CONTROL=ctl perf record --delay=-1 --control=fifo:ctl ...
// Without the variable nothing happens.
#pragma once

#include <cstdlib>
#include <fstream>

namespace w9::bench {

class ProfileSwitch {
public:
    ProfileSwitch() { Send("enable"); }
    ~ProfileSwitch() { Send("disable"); }
    ProfileSwitch(const ProfileSwitch&) = delete;
    ProfileSwitch& operator=(const ProfileSwitch&) = delete;

private:
    static void Send(const char* command) {
        const char* path = std::getenv("W9_PROFILE_CONTROL");
        if (!path || !*path) return;
        std::ofstream control(path);
        control << command << '\n';
    }
};

}  // namespace w9::bench
