// The rules of a match: when it ends and who wins, the time limit, the check place and the
// trophy, and the server's end of a fight between two players' sides.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/match/match_step.h"
#include "multiplayer/match/scenario_rules.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "support/network_messages.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

MatchSide Side(int colour, int members, float health, std::uint32_t enemies,
               bool computer = false) {
    MatchSide side;
    side.Colour = colour;
    side.Members = members;
    side.Health = health;
    side.Enemies = enemies;
    side.Computer = computer;
    return side;
}

TEST(ScenarioRules, AFightEndsFiveSecondsAfterTheLastEnemyWithTheHealthiestColour) {
    struct Case {
        const char* Name;
        std::vector<MatchSide> Sides;
        bool OverAtOnce;
        int Winner;  // after the grace
    };
    const Case cases[] = {
        {"enemies on both sides", {Side(0, 2, 150, 0b10), Side(1, 1, 80, 0b01)}, false, -2},
        {"computer sides alone fight on",
         {Side(0, 0, 0, 0b110), Side(1, 2, 90, 0b100, true), Side(2, 1, 60, 0b010, true)},
         false,
         1},
        {"the winner keeps the most health",
         {Side(3, 2, 120, 0b10), Side(1, 0, 0, 0b01), Side(3, 1, 10, 0)},
         false,
         3},
        {"a tie goes to the first colour", {Side(4, 1, 50, 0), Side(2, 1, 50, 0)}, false, 2},
        {"nobody left is a draw at once", {Side(0, 0, 0, 0b10), Side(1, 0, 0, 0b01)}, true, 9},
        {"sides without colours draw", {Side(NoColour, 1, 50, 0)}, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScenarioRules rules;
        MatchEnd first = TestMatchEnd(rules, c.Sides, 100.0, true, true);
        if (c.Winner == -2) {
            EXPECT_FALSE(first.Over);
            EXPECT_EQ(rules.EndTimer, -1);
            continue;
        }
        EXPECT_EQ(first.Over, c.OverAtOnce);
        if (c.OverAtOnce) {
            EXPECT_EQ(first.Winner, c.Winner);
            continue;
        }
        EXPECT_TRUE(first.EndPauses);
        EXPECT_EQ(rules.EndTimer, 105.0);
        EXPECT_FALSE(TestMatchEnd(rules, c.Sides, 104.9, true, true).Over);
        EXPECT_TRUE(TestMatchEnd(rules, c.Sides, 105.0, true, false).Over);
        EXPECT_EQ(rules.EndTimer, 105.0) << "only the winner's question ends the grace";
        MatchEnd last = TestMatchEnd(rules, c.Sides, 105.0, true, true);
        EXPECT_TRUE(last.Over);
        EXPECT_EQ(last.Winner, c.Winner);
        EXPECT_EQ(rules.EndTimer, -1);
    }
}

TEST(ScenarioRules, TheTimeLimitRunsOutAndALimitLandingOnNothingStaysRunOut) {
    ScenarioRules rules;
    CountDownTimeLimit(rules, 5);
    EXPECT_EQ(rules.TimeLimit, 0) << "no limit";
    rules.TimeLimit = 2;
    CountDownTimeLimit(rules, 2);
    EXPECT_LT(rules.TimeLimit, 0);
    CountDownTimeLimit(rules, 1);
    EXPECT_LT(rules.TimeLimit, 0);
    std::vector<MatchSide> fighting = {Side(0, 1, 50, 0b10), Side(1, 1, 50, 0b01)};
    MatchEnd end = TestMatchEnd(rules, fighting, 0, true, true);
    EXPECT_TRUE(end.Over);
    EXPECT_EQ(end.Winner, DrawColour);
    rules.GameType = MatchType::CheckPlace;
    rules.DefenderColor = 1;
    EXPECT_EQ(TestMatchEnd(rules, fighting, 0, true, true).Winner, 1) << "defenders hold out";
}

TEST(ScenarioRules, AttackersTakeTheCheckPlaceAndATrophyIsHeldLongEnough) {
    ScenarioRules rules;
    rules.GameType = MatchType::CheckPlace;
    rules.DefenderColor = 0;
    rules.TimeToSpendOnCheckPlace = 3;
    std::vector<MatchSide> sides = {Side(0, 1, 50, 0b10), Side(2, 1, 50, 0b01)};
    sides[0].OnCheckPlace = true;  // a defender counts for nothing
    StepCheckPlace(rules, sides, 1);
    EXPECT_EQ(rules.TimeOnCheckPlace, 0);
    sides[1].OnCheckPlace = true;
    StepCheckPlace(rules, sides, 2);
    EXPECT_FALSE(TestMatchEnd(rules, sides, 0, true, true).Over);
    StepCheckPlace(rules, sides, 1);
    MatchEnd taken = TestMatchEnd(rules, sides, 0, true, true);
    EXPECT_TRUE(taken.Over);
    EXPECT_EQ(taken.Winner, 2);
    sides[1].OnCheckPlace = false;
    StepCheckPlace(rules, sides, 1);
    EXPECT_EQ(rules.TimeOnCheckPlace, 0) << "all time is lost once nobody stands there";

    ScenarioRules trophy;
    trophy.GameType = MatchType::Trophy;
    trophy.TimeToOwn = 10;
    trophy.TimeLeftToOwn = 10;
    sides[0].HoldsTrophy = true;
    StepTrophy(trophy, sides, 4);
    EXPECT_EQ(trophy.TrophyOwner, 0);
    EXPECT_EQ(trophy.TimeLeftToOwn, 6);
    sides[0].HoldsTrophy = false;
    sides[1].HoldsTrophy = true;
    StepTrophy(trophy, sides, 4);
    EXPECT_EQ(trophy.TrophyOwner, 1);
    EXPECT_EQ(trophy.TimeLeftToOwn, 6) << "a new owner starts from the whole time";
    sides[1].HoldsTrophy = false;
    StepTrophy(trophy, sides, 4);
    EXPECT_EQ(trophy.TrophyOwner, NoOwner);
    EXPECT_EQ(trophy.TimeLeftToOwn, 10);
    sides[1].HoldsTrophy = true;
    StepTrophy(trophy, sides, 10);
    MatchEnd held = TestMatchEnd(trophy, sides, 0, true, true);
    EXPECT_TRUE(held.Over);
    EXPECT_EQ(held.Winner, 2);
}

TEST(MatchStep, TheServerEndsAFightAndEveryPeerHearsWhoWon) {
    test::CapturingOutlet outlet;
    Installed<GameMode> mode;
    Installed<MonsterRegistry> registry;
    Installed<SideManager> sides;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    mode->SetType(GameType::Multiplayer);
    sides->SetRole(NetworkRole::Server);
    sides->AddPlayerSide(5, "Guest");
    sides->SetRelation(0, 1, Relation::Enemy);
    sides->Side(0)->Player.AssignedToRole = 0;
    sides->Side(1)->Player.AssignedToRole = 1;
    // A side's colour is its role's team colour, not the role's number.
    sides->CurrentScenario().Roles.resize(2);
    sides->CurrentScenario().Roles[0].Color = 4;
    sides->CurrentScenario().Roles[1].Color = 2;
    Monster& host = registry->Create({}, "Merc", true);
    host.SetSideIndex(0);
    Monster& guest = registry->Create({}, "Merc", true);
    guest.SetSideIndex(1);
    sides->SetGameState(NetworkGameState::Playing);

    StepMatch(0.1f);
    EXPECT_FALSE(IsLocalSideEliminated());
    ASSERT_EQ(outlet.Sent.size(), 1u) << "the first clock message";
    EXPECT_EQ(outlet.Sent[0].second[0], int(MessageKind::GameClock));
    guest.Body().Health = 0;
    StepMatch(0.1f);  // the grace begins; game time stands still in this test
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    sides->CurrentScenario().Rules.EndTimer = -5;
    StepMatch(0.1f);
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::None);
    ASSERT_EQ(outlet.Sent.size(), 2u);
    EXPECT_EQ(outlet.Sent[1], (std::pair<int, std::vector<std::uint8_t>>{-1, {16, 0, 4}}));
    EXPECT_EQ(PauseSideInfo{}.Members, DescribeSideForPause(1).Members);
    EXPECT_EQ(DescribeSideForPause(0).Members, 1);
    EXPECT_EQ(DescribeSideForPause(0).IdleMembers, 1);
    EXPECT_TRUE(DescribeSideForPause(1).HasPlayer);
    EXPECT_EQ(DescribeSideForPause(1).Player, 2) << "sides share a budget by their team colour";

    // The guest's side, run on its own machine, is left to it; the host's side has no enemy left.
    sides->SetGameState(NetworkGameState::Playing);
    guest.SetSideIndex(NoSide);
    OnMultiplayerCharacterDeath(guest, 1);
    ASSERT_TRUE(host.Head());
    EXPECT_TRUE(host.Head()->Is(ActionKind::Victory));
    InstallMessageOutlet(previous);
}

}  // namespace
}  // namespace w9
