#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/clock.h"
#include "platform/system/dialogs.h"
#include "platform/system/service.h"

namespace w9 {
namespace {

// Sets an environment variable for the time of a test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (m_Old) {
            setenv(m_Name, m_Old->c_str(), 1);
        } else {
            unsetenv(m_Name);
        }
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

struct NoDisplay {
    ScopedVariable X{"DISPLAY", nullptr};
    ScopedVariable Wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedVariable Driver{"SDL_VIDEODRIVER", nullptr};
};

TEST(Dialogs, WithoutDisplayTheQuestionGoesToStandardErrorAndTheSafeChoiceAnswers) {
    NoDisplay noDisplay;
    testing::internal::CaptureStderr();
    bool goOn = AskYesNo("W9 Project", "Files are missing. Go on?");
    int chosen = CurrentDialogs().Ask({"Version update",
                                       "A newer version exists.",
                                       DialogIcon::Information,
                                       {{"Visit the page", 7}, {"Close", 3}},
                                       7,
                                       3});
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(goOn);
    EXPECT_EQ(chosen, 3);
    EXPECT_NE(printed.find("W9 Project: Files are missing. Go on?"), std::string::npos);
    EXPECT_NE(printed.find("\"No\""), std::string::npos);
    EXPECT_NE(printed.find("\"Close\""), std::string::npos);
}

TEST(Dialogs, TextsArePrintedAsUtf8) {
    NoDisplay noDisplay;
    testing::internal::CaptureStderr();
    ShowMessage("W9", "\xCE\xF8\xE8\xE1\xEA\xE0");  // "Ошибка" in the game's code page
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "W9: \xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0\n");
}

TEST(Dialogs, ReplacementIsAskedInstead) {
    RecordingDialogs recording;
    Replacement<Dialogs> use(recording);
    recording.Answers = {1};
    EXPECT_TRUE(AskYesNo("W9 Project", "Quit?"));
    EXPECT_FALSE(AskYesNo("W9 Project", "Quit?"));
    ASSERT_EQ(recording.Asked.size(), 2u);
    EXPECT_EQ(recording.Asked[0].Caption, "W9 Project");
}

TEST(Clock, ReplacementIsReadInsteadOfTheSystem) {
    std::int64_t before = CurrentClock().Nanoseconds();
    EXPECT_GE(CurrentClock().Nanoseconds(), before);
    LocalTime now = CurrentClock().Local();
    EXPECT_GE(now.Year, 2024);
    EXPECT_TRUE(now.Month >= 1 && now.Month <= 12);

    ManualClock manual;
    Replacement<Clock> use(manual);
    manual.Advance(1500);
    manual.SetLocal({2031, 7, 5, 7, 5, 9});
    EXPECT_EQ(CurrentClock().Nanoseconds(), 1500);
    EXPECT_EQ(CurrentClock().Local().Second, 9);
}

}  // namespace
}  // namespace w9
