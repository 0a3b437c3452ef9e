// What the map's sector panel tells of a network match: the time left in hours, minutes and
// seconds of the game's texts, and the task of the local side by the kind of match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multiplayer/match/scenario_description.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

class MatchDescription : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.Start()); }

    static std::vector<std::string> Lines() {
        std::vector<std::string> texts;
        for (const DescriptionLine& line : DescribeScenario(*Sides())) texts.push_back(line.Text);
        return texts;
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(MatchDescription, TheTimeLeftReadsInHoursMinutesAndSeconds) {
    struct Case {
        float Seconds;
        const char* Text;
    };
    // "%d h " from an hour, "%s min " (two wide) from 59.5 s, "%s s" (two digits) unless 0.
    for (Case c : {Case{3725, "1 h  2 min 05 s"}, Case{59, "59 s"}, Case{120, " 2 min "},
                   Case{59.6f, " 0 min 59 s"}, Case{60, " 1 min "}, Case{3600, "1 h  0 min "}}) {
        EXPECT_EQ(DescribeTimeLeft(c.Seconds), c.Text) << c.Seconds;
    }
}

TEST_F(MatchDescription, TheTaskFollowsTheKindOfMatch) {
    Scenario& scenario = Sides()->CurrentScenario();
    scenario.Desc = "The test";
    scenario.Rules.GameType = MatchType::Trophy;
    scenario.Rules.InitialPlaces = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
    scenario.Rules.TimeToOwn = 90;
    scenario.Rules.TimeLimit = 0;
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "The test");
    EXPECT_EQ(lines[2], "Kind: Golden Trophy");
    EXPECT_EQ(lines[3], "Take the trophy 3 places and keep it for 90 seconds.");
    EXPECT_EQ(lines.size(), 4u) << "no time limit, no time line";

    scenario.Rules.GameType = MatchType::CheckPlace;
    scenario.Rules.TimeToSpendOnCheckPlace = 60;
    scenario.Rules.TimeOnCheckPlace = 20;
    scenario.Rules.DefenderColor = 5;  // the local side plays no role: it attacks
    scenario.Rules.TimeLimit = 125;
    lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Hold the place for 60 seconds. You hold the place: 40 seconds left.");
    EXPECT_EQ(lines[4], "Time left:  2 min 05 s");
}

}  // namespace
}  // namespace w9
