#include "bake/work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace w9::bake {

void RunOnAllCores(std::size_t count, const std::function<void(std::size_t)>& task,
                   const std::function<void(std::size_t)>& done, unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable ended;
    std::deque<std::size_t> finished;

    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                task(i);
                std::lock_guard lock(mutex);
                finished.push_back(i);
                ended.notify_one();
            }
        });
    }
    for (std::size_t reported = 0; reported < count; ++reported) {
        std::size_t i;
        {
            std::unique_lock lock(mutex);
            ended.wait(lock, [&] { return !finished.empty(); });
            i = finished.front();
            finished.pop_front();
        }
        done(i);
    }
}

}  // namespace w9::bake
