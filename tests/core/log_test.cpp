#include "core/base/log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/assert.h"
#include "core/base/call_stack.h"
#include "core/base/thread_name.h"
#include "support/temp_folder.h"

#include <fmt/format.h>

namespace w9 {
namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether a call-stack line reads "<module>\t0x<16 hex digits>\t0x<16 hex digits>".
bool IsFrameLine(const std::string& line) {
    std::size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string::npos) return false;
    std::string rest = line.substr(tab);
    if (rest.size() != 2 * 19) return false;
    for (std::size_t at : {std::size_t{0}, std::size_t{19}}) {
        if (rest.compare(at, 3, "\t0x") != 0) return false;
        for (std::size_t i = at + 3; i < at + 19; ++i) {
            if (!std::isdigit(rest[i]) && !(rest[i] >= 'A' && rest[i] <= 'F')) return false;
        }
    }
    return true;
}

// A fresh log in a temporary game folder with a "Log" folder, and a console that records lines.
class LogTest : public ::testing::Test {
protected:
    LogTest() {
        ResetLogForTests();
        std::filesystem::create_directories(m_Folder.Path() / "Log");
        SetLogRoot(m_Folder.Path());
        SetLogConsole([this](std::string_view line, ConsoleColour colour) {
            Console.emplace_back(std::string(line), colour);
        });
    }
    ~LogTest() override {
        ResetLogForTests();
        SetLogRoot({});
    }

    std::vector<std::string> Lines() const { return ReadLines(GetLogFileName()); }
    // The lines after the two header lines.
    std::vector<std::string> Body() const {
        auto lines = Lines();
        return lines.size() > 2 ? std::vector(lines.begin() + 2, lines.end())
                                : std::vector<std::string>{};
    }

    test::TempFolder m_Folder;
    std::vector<std::pair<std::string, ConsoleColour>> Console;
};

TEST_F(LogTest, FileIsNamedForTheTimeAndStartsWithTwoHeaderLines) {
    LogMessage(LogLevel::Serious, "first {}", 1);
    LogMessage(LogLevel::Serious, "second");
    std::filesystem::path file = GetLogFileName();
    EXPECT_EQ(file.parent_path(), m_Folder.Path() / "Log");
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    std::string name = file.filename().string();
    ASSERT_EQ(std::sscanf(name.c_str(), "%d_%d_%d_%d_%d", &year, &month, &day, &hour, &minute), 5);
    EXPECT_EQ(name, fmt::format("{}_{:02}_{:02}_{}_{:02}.log", year, month, day, hour, minute));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The header tells the same time as the name: both were made at the same moment.
    EXPECT_EQ(lines[0], fmt::format("Log started at {:02}.{:02}.{} {}:{:02}", day, month, year,
                                    hour, minute));
    EXPECT_EQ(lines[1], "Version 1.13 linux");
    EXPECT_EQ(lines[2], "first 1");
    EXPECT_EQ(lines[3], "second");
}

TEST_F(LogTest, LevelsBelowSeriousNeedLoggingOn) {
    struct Case {
        bool LoggingOn;
        LogLevel Level;
        bool Written;
    };
    const Case cases[] = {
        {false, LogLevel::Note, false},    {false, LogLevel::Important, false},
        {false, LogLevel::Serious, true},  {true, LogLevel::Trace, true},
        {true, LogLevel::Important, true},
    };
    for (const Case& c : cases) {
        SetLogging(c.LoggingOn);
        LogLine(c.Level, "line");
    }
    int expected = 0;
    for (const Case& c : cases) expected += c.Written;
    EXPECT_EQ(Body().size(), static_cast<std::size_t>(expected));
}

TEST_F(LogTest, ImportantLinesReachTheConsoleInTheirColour) {
    SetLogging(true);
    LogLine(LogLevel::Note, "quiet");
    LogLine(LogLevel::Important, "white");
    LogLine(LogLevel::Serious, "red");
    ASSERT_EQ(Console.size(), 2u);
    EXPECT_EQ(Console[0], std::pair(std::string("white"), ConsoleColour::White));
    EXPECT_EQ(Console[1], std::pair(std::string("red"), ConsoleColour::Red));
    SetLogging(false);
    LogLine(LogLevel::Important, "not written, not shown");
    EXPECT_EQ(Console.size(), 2u);
}

TEST_F(LogTest, LongLinesAreCutAndDataCannotActAsAFormat) {
    LogMessage(LogLevel::Serious, "{}", std::string(600, 'x'));
    LogMessage(LogLevel::Serious, "name: {}", "%s%n{}");
    auto body = Body();
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], std::string(MaxLogLineLength, 'x'));
    EXPECT_EQ(body[1], "name: %s%n{}");
}

TEST_F(LogTest, MissingLogFolderDropsLines) {
    std::filesystem::remove_all(m_Folder.Path() / "Log");
    LogLine(LogLevel::Serious, "lost");
    EXPECT_FALSE(std::filesystem::exists(GetLogFileName()));
    EXPECT_EQ(Console.size(), 1u);  // the console still shows it
}

TEST_F(LogTest, CountdownEndsLoggingWithTheSecondFrameStepAfterIt) {
    KeepLoggingFor(0);
    EXPECT_TRUE(IsLoggingOn());
    TickLoggingCountdown();
    EXPECT_TRUE(IsLoggingOn());
    TickLoggingCountdown();
    EXPECT_FALSE(IsLoggingOn());

    KeepLoggingFor(2);
    for (int step = 0; step < 3; ++step) {
        TickLoggingCountdown();
        EXPECT_TRUE(IsLoggingOn()) << step;
    }
    TickLoggingCountdown();
    EXPECT_FALSE(IsLoggingOn());
}

TEST_F(LogTest, AssertionNamesItsPlaceAndGoesOn) {
    AssertFailed("no body", WithCallStack::No, std::source_location::current());
    int line = __LINE__ - 1;
    auto body = Body();
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[0], ">-----------------------------------------------------------");
    EXPECT_EQ(body[1], "> Assertion failed: no body");
    EXPECT_EQ(body[2], fmt::format("> tests/core/log_test.cpp, {}", line));
    EXPECT_EQ(body[3], "");
}

TEST_F(LogTest, VerifyReportsOnlyFalseConditions) {
    EXPECT_TRUE(Verify(true, "fine"));
    EXPECT_TRUE(Body().empty());
    EXPECT_FALSE(Verify(false, "broken"));
    auto body = Body();
    ASSERT_GE(body.size(), 2u);
    EXPECT_EQ(body[1], "> Assertion failed: broken");
}

TEST_F(LogTest, AssertionWithCallStackListsModulesAndAddresses) {
    AssertFailed("deep", WithCallStack::Yes);
    auto body = Body();
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(body[3], ">-------------------- Call stack ---------------------------");
    EXPECT_TRUE(IsFrameLine(body[5])) << body[5];
    EXPECT_NE(body[5].find("test_core"), std::string::npos) << body[5];
}

TEST_F(LogTest, AssertionDuringAnAssertionIsDropped) {
    SetLogConsole([](std::string_view, ConsoleColour) { AssertFailed("inner"); });
    AssertFailed("outer");
    SetLogConsole({});
    std::string all;
    for (const std::string& line : Body()) all += line + "\n";
    EXPECT_NE(all.find("outer"), std::string::npos);
    EXPECT_EQ(all.find("inner"), std::string::npos);
    AssertFailed("after");  // the guard is released again
    all.clear();
    for (const std::string& line : Body()) all += line + "\n";
    EXPECT_NE(all.find("after"), std::string::npos);
}

TEST(ShortSourcePath, ShowsTheTreeFromSrcOn) {
    struct Case {
        std::string_view Path, Shown;
    };
    for (const Case& c :
         {Case{"src/core/base/quick_fit.cpp", "src/core/base/quick_fit.cpp"},
          Case{"../../tests/core/log_test.cpp", "tests/core/log_test.cpp"},
          Case{"/home/builder/w9/src/level/door.cpp", "src/level/door.cpp"},
          Case{"/opt/src/old/src/app/main.cpp", "src/app/main.cpp"},
          Case{"/usr/include/c++/12/bits/vector.tcc", "/usr/include/c++/12/bits/vector.tcc"},
          Case{"", ""}}) {
        EXPECT_EQ(ShortSourcePath(c.Path), c.Shown);
    }
}

TEST_F(LogTest, CrashHeaderNamesTheThread) {
    SetThreadName("Main thread");
    std::uintptr_t stack[] = {reinterpret_cast<std::uintptr_t>(&ReadLines)};
    LogCrash("Signal SIGSEGV", 0x1234, stack);
    SetThreadName("");
    LogCrash("Signal SIGBUS", 0x10, {});
    auto body = Body();
    ASSERT_EQ(body.size(), 10u);
    EXPECT_EQ(body[1], "> Main thread | Signal SIGSEGV at 0x0000000000001234");
    EXPECT_EQ(body[2], ">-------------------- Call stack ---------------------------");
    EXPECT_NE(body[4].find("test_core\t0x"), std::string::npos) << body[4];
    EXPECT_EQ(body[7], "> Signal SIGBUS at 0x0000000000000010");
}

TEST(ThreadName, IsKeptPerThreadAndCut) {
    SetThreadName(std::string(300, 'n'));
    EXPECT_EQ(ThreadName().size(), MaxThreadNameLength);
    std::string other = "unset";
    std::thread([&] { other = ThreadName(); }).join();
    EXPECT_EQ(other, "");
    SetThreadName("");
}

}  // namespace
}  // namespace w9
