#include "support/baked_game.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>

#include "bake/bake.h"

// Whoever bakes in a test program: memory that the font configuration library and the text
// layout behind SVG text allocate on first use and keep as caches. It does not grow with use, so
// the leak checker lets it be.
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

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libexpat.so\n"
           "leak:libpango\n"
           "leak:libharfbuzz.so\n"
           "leak:librsvg\n";
}
#endif

namespace w9 {

const std::filesystem::path& BakedStarterData() {
    static const std::filesystem::path folder =
        std::filesystem::path(W9_BINARY_DIR) / "test-games" / "starter-data";
    static std::once_flag once;
    std::call_once(once, [] {
        std::filesystem::create_directories(folder.parent_path());
        std::string lockName = (folder.parent_path() / "starter-data.lock").string();
        int lock = ::open(lockName.c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        bake::BakeOptions options;
        options.Assets = std::filesystem::path(W9_SOURCE_DIR) / "assets";
        options.Game = folder;
        // The tests play the sources as they are now, not the settings an earlier build left.
        options.ReplacePlayerFiles = true;
        bake::BakeReport report = bake::Bake(options);
        if (lock >= 0) ::close(lock);
        for (const std::string& error : report.Errors) ADD_FAILURE() << error;
    });
    return folder;
}

}  // namespace w9
