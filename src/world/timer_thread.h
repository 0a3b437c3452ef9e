// The thread that measures real time for the clock. The main thread asks and waits for the
// answer, so the two never run at once; the thread alone reads the monotonic counter, and always
// the same thread reads it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace w9 {

class TimerThread {
public:
    // Both signals exist before the thread starts, so the first request cannot be missed.
    TimerThread();
    // Asks the thread to end and waits for it.
    ~TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    // Seconds since the previous measurement (since the thread started, for the first); 0.001
    // when the counter has not moved.
    float Measure();

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    bool m_Requested = false;
    bool m_Answered = false;
    bool m_Stop = false;
    float m_Elapsed = 0;
    std::int64_t m_Last = 0;  // nanoseconds; only the thread touches it after start
    std::thread m_Thread;
};

}  // namespace w9
