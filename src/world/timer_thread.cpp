#include "world/timer_thread.h"

#include <pthread.h>
#include <sched.h>

#include "core/base/thread_name.h"
#include "platform/system/clock.h"

namespace w9 {

namespace {
constexpr double NanosecondsPerSecond = 1e9;
constexpr float StillCounter = 0.001f;  // seconds reported when the counter has not moved
}  // namespace

TimerThread::TimerThread() : m_Last(CurrentClock().Nanoseconds()) {
    m_Thread = std::thread([this] { Run(); });
    // The counter is always read on the same processor; where that is not allowed the thread
    // runs wherever the system puts it.
    cpu_set_t first;
    CPU_ZERO(&first);
    CPU_SET(0, &first);
    pthread_setaffinity_np(m_Thread.native_handle(), sizeof first, &first);
}

TimerThread::~TimerThread() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Signal.notify_all();
    m_Thread.join();
}

float TimerThread::Measure() {
    std::unique_lock lock(m_Mutex);
    m_Requested = true;
    m_Answered = false;
    m_Signal.notify_all();
    m_Signal.wait(lock, [this] { return m_Answered; });
    return m_Elapsed;
}

void TimerThread::Run() {
    SetThreadName("Timer thread");
    std::unique_lock lock(m_Mutex);
    while (true) {
        m_Signal.wait(lock, [this] { return m_Requested || m_Stop; });
        if (m_Stop) return;
        m_Requested = false;
        std::int64_t now = CurrentClock().Nanoseconds();
        std::int64_t passed = now - m_Last;
        m_Elapsed = passed > 0 ? static_cast<float>(passed / NanosecondsPerSecond) : StillCounter;
        m_Last = now;
        m_Answered = true;
        m_Signal.notify_all();
    }
}

}  // namespace w9
