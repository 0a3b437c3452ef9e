#include "world/console_variables.h"
#include "core/base/installed.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace w9 {
namespace {

class ConsoleVariablesTest : public testing::Test {
protected:
    Installed<ConsoleVariables> m_Variables;

    VariableLine Line(std::vector<std::string> words, bool network = false) {
        reply.clear();
        return SetConsoleVariable(words, network, reply);
    }
    bool Listed(const std::string& line) {
        std::vector<std::string> lines = ListConsoleVariables();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::string reply;
};

TEST_F(ConsoleVariablesTest, APlainValueIsShownSetAndListedWithItsDefault) {
    EXPECT_EQ(Line({"FastSaveCount"}), VariableLine::Shown);
    EXPECT_EQ(reply, "FastSaveCount = 3 [3]");
    EXPECT_TRUE(Listed("FastSaveCount = 3"));

    EXPECT_EQ(Line({"fastsavecount", "5"}), VariableLine::Set);
    EXPECT_EQ(ConsoleVars().FastSaveCount, 5);
    Line({"FastSaveCount"});
    EXPECT_EQ(reply, "FastSaveCount = 5 [3]");
    EXPECT_TRUE(Listed("FastSaveCount = 5 (Default: 3)"));

    EXPECT_EQ(Line({"EnemyFrameTime"}), VariableLine::Shown);
    EXPECT_EQ(reply, "EnemyFrameTime = 5.4 [5.4]");
    EXPECT_TRUE(Listed("EnemyFrameTime = 5.4"));
    EXPECT_EQ(ListConsoleVariables().size(), 13u);
    EXPECT_EQ(ListConsoleVariables().front(), "DO_DRAW_FPS = 0");
}

TEST_F(ConsoleVariablesTest, CheatValuesAreNeverShownAndRefusedInANetworkGame) {
    EXPECT_EQ(Line({"ImmortalCheat"}), VariableLine::NotAVariable);
    EXPECT_EQ(Line({"ImmortalCheat", "1"}, true), VariableLine::NotAVariable);
    EXPECT_EQ(ConsoleVars().ImmortalCheat, 0);
    EXPECT_EQ(Line({"ImmortalCheat", "1"}), VariableLine::SetCheat);
    EXPECT_EQ(ConsoleVars().ImmortalCheat, 1);
    EXPECT_EQ(Line({"ExplForce", "2.5"}), VariableLine::SetCheat);
    EXPECT_FLOAT_EQ(ConsoleVars().ExplForce, 2.5f);
    EXPECT_TRUE(IsConsoleVariable("happynewyear"));
    EXPECT_FALSE(IsConsoleVariable("Immortal"));
}

TEST_F(ConsoleVariablesTest, ValuesAreReadAsTheCLibraryReadsNumbers) {
    struct Case {
        const char* Text;
        int Int;
        float Float;
    };
    // A quoted value may start with blanks; a second sign ends the number before it starts; an
    // integer too large stops at the largest.
    for (Case c : {Case{"abc", 0, 0}, Case{"12abc", 12, 12}, Case{"-3", -3, -3}, Case{"+7", 7, 7},
                   Case{"2.75", 2, 2.75f}, Case{"  \t4", 4, 4}, Case{"+-5", 0, 0},
                   Case{"1e2", 1, 100}, Case{"99999999999", 2147483647, 99999999999.0f}}) {
        Line({"ShowTips", c.Text});
        Line({"ConsoleTime", c.Text});
        EXPECT_EQ(ConsoleVars().ShowTips, c.Int) << c.Text;
        EXPECT_FLOAT_EQ(ConsoleVars().ConsoleTime, c.Float) << c.Text;
    }
}

TEST_F(ConsoleVariablesTest, OtherLinesAreLeftToTheCommands) {
    EXPECT_EQ(Line({}), VariableLine::NotAVariable);
    EXPECT_EQ(Line({""}), VariableLine::NotAVariable);
    EXPECT_EQ(Line({"quit"}), VariableLine::NotAVariable);
    EXPECT_EQ(Line({"ShowTips", "1", "2"}), VariableLine::NotAVariable);
    Line({"DedicatedServer", "1"});
    Line({"DO_DRAW_FPS", "1"});
    EXPECT_TRUE(IsDedicatedServer());
    EXPECT_TRUE(ShowsFramesPerSecond());
}

}  // namespace
}  // namespace w9
