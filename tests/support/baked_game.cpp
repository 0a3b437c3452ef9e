#include "support/baked_game.h"

#include <gtest/gtest.h>

#include <mutex>

#if defined(W9_SANITIZE)
extern "C" void __lsan_do_leak_check();

namespace {
// The leak check runs once the tests are done, before the program's static objects and the
// graphics driver's threads are torn down: at that late moment the checker can meet a thread on
// its way out and fail itself. Checked here, the check at the exit is skipped.
class LeakCheckWhenTheTestsAreDone : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};
[[maybe_unused]] const ::testing::Environment* const LeakCheck =
    ::testing::AddGlobalTestEnvironment(new LeakCheckWhenTheTestsAreDone);
}  // namespace

#endif

namespace w9 {

const std::filesystem::path& BakedStarterData() {
    static const std::filesystem::path folder = W9_STARTER_DATA;
    static std::once_flag once;
    std::call_once(once, [] {
        std::filesystem::path stamp = folder;
        stamp += ".stamp";
        if (!std::filesystem::exists(stamp)) {
            ADD_FAILURE() << "The starter data are not baked in " << folder
                          << ": build the target w9_test_data";
        }
    });
    return folder;
}

std::vector<std::filesystem::path> ChangedSince(const std::filesystem::path& folder,
                                                std::filesystem::file_time_type time) {
    namespace fs = std::filesystem;
    std::vector<fs::path> changed;
    std::error_code error;
    if (fs::last_write_time(folder, error) >= time && !error) changed.push_back(folder);
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code gone;
        if (entry->last_write_time(gone) >= time && !gone) changed.push_back(entry->path());
    }
    return changed;
}

}  // namespace w9
