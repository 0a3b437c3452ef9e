#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/system/crash_handler.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

void WriteReport(const CrashReport& report) {
    std::fprintf(stderr, "crashed with %.*s, %zu frames\n", int(report.SignalName.size()),
                 report.SignalName.data(), report.CallStack.size());
}

[[noreturn]] void CrashWith(int signal) {
    std::raise(signal);
    std::abort();
}

class CrashHandler : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(W9_SANITIZE)
        GTEST_SKIP() << "the address sanitizer reports crashes itself";
#endif
    }
};

TEST_F(CrashHandler, WritesTheStackStartsTheReportProgramAndExitsNonZero) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
    test::TempFolder folder;
    std::string marker = (folder.Path() / "report started").string();
    auto crash = [&] {
        InstallCrashHandler({WriteReport, {"touch", marker}});
        CrashWith(SIGSEGV);
    };
    EXPECT_EXIT(crash(), testing::ExitedWithCode(128 + SIGSEGV),
                "crashed with SIGSEGV, [1-9][0-9]* frames\n");
    // The report program holds standard error open until it ends, and the death test reads that
    // to its end: so the program has run by now.
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(CrashHandler, WithoutAWriterTheStackGoesToStandardError) {
    auto crash = [] {
        InstallCrashHandler({});
        CrashWith(SIGFPE);
    };
    EXPECT_EXIT(crash(), testing::ExitedWithCode(128 + SIGFPE), "Fatal SIGFPE, call stack:\n.+");
}

TEST_F(CrashHandler, RemovedHandlerLeavesTheDefault) {
    auto crash = [] {
        InstallCrashHandler({WriteReport, {}});
        RemoveCrashHandler();
        CrashWith(SIGABRT);
    };
    EXPECT_EXIT(crash(), testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
}  // namespace w9
