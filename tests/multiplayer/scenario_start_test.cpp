// The start of a network match on the baked village: the roles of the sides become characters
// with ids in slot order, colours make friends and enemies, a computer side's soldiers follow its
// AI level and make their AI groups, and the host, ready with the computer, starts the match.
#include <gtest/gtest.h>

#include <optional>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "app/application.h"
#include "level/level_frame.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/scenario/scenario_start.h"
#include "multiplayer/side_manager.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

TEST(ScenarioStart, AComputerSidesSkillsAndGroupsFollowItsLevelAndSize) {
    struct Case {
        int Value, AiLevel, Scaled;
    };
    // The single-precision 0.9 lies just below 0.9: 50 and 60 lose a point more than by hand.
    for (Case c : {Case{50, 2, 55}, Case{50, 0, 44}, Case{60, 0, 53}, Case{60, 2, 66},
                   Case{60, 1, 60}, Case{60, 255, 60}}) {
        EXPECT_EQ(ScaleSkillForAiLevel(c.Value, c.AiLevel), c.Scaled)
            << c.Value << " " << c.AiLevel;
    }
    std::vector<MonsterId> five{MonsterId{0}, MonsterId{1}, MonsterId{2}, MonsterId{3},
                                MonsterId{4}};
    auto groups = SplitIntoAiGroups(five);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (std::vector<MonsterId>{MonsterId{0}, MonsterId{3}}));
    EXPECT_EQ(groups[1], (std::vector<MonsterId>{MonsterId{1}, MonsterId{4}}));
    EXPECT_EQ(groups[2], (std::vector<MonsterId>{MonsterId{2}}));
    EXPECT_EQ(SplitIntoAiGroups(std::span<const MonsterId>{}).size(), 1u);
}

class ScenarioStartInTheVillage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        std::optional<Scenario> scenario = LoadScenarioFile("Scenarios\\VillageFight.w9s");
        ASSERT_TRUE(scenario);
        sides().CurrentScenario() = *scenario;
        SetNetworkRole(NetworkRole::Server);
        computer = sides().AddSide(true);
        ASSERT_EQ(computer, 1);
    }

    void StartMatch() {
        FindGameMode()->SetType(GameType::Multiplayer);
        SetNetworkGameState(NetworkGameState::Starting);
        game.App().PostNewGame();
        // The new game runs at the end of the frame: what the start made is seen before the AI
        // and the sighting of the next frames change it.
        game.RunFrames(1);
        ASSERT_TRUE(IsLevelLoaded());
    }

    static SideManager& sides() { return *Sides(); }
    static Monster& Character(int id) {
        Monster* found = FindMonsterById(MonsterId{id});
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }

    GameHarness game{BakedGameOptions()};
    int computer = -1;
};

TEST_F(ScenarioStartInTheVillage, RolesBecomeCharactersInSlotOrderAndTheHostStartsTheMatch) {
    sides().Side(0)->Player.AssignedToRole = 0;
    sides().Side(computer)->Player.AssignedToRole = 1;
    sides().Side(computer)->AiLevel = 0;
    sides().CurrentScenario().Roles[0].SoldierEnabled[1] = false;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    EXPECT_EQ(SideRelation(0, computer), Relation::Enemy);

    const std::vector<RosterEntry>& roster = sides().Roster();
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster[0].FirstId, 0);
    EXPECT_EQ(roster[0].LastId, 2);
    EXPECT_EQ(roster[1].FirstId, 3);
    EXPECT_EQ(roster[1].LastId, 6);
    EXPECT_EQ(roster[1].Name, "East road") << "a computer side takes its role's name";
    EXPECT_EQ(Character(0).Name(), "Dara Voss");
    EXPECT_EQ(Character(1).Name(), "Tomas Rell") << "the slot left out is skipped";
    EXPECT_EQ(Character(3).Name(), "Mira Sten");
    EXPECT_EQ(Character(3).SideIndex(), computer);

    EXPECT_EQ(Character(0).Skills()[Skill::STR], 60);
    EXPECT_EQ(Character(3).Skills()[Skill::STR], 53) << "AI level 0 makes 60 into 53";
    EXPECT_TRUE(Character(0).VisibleToSide(0));
    EXPECT_FALSE(Character(3).VisibleToSide(0)) << "an enemy is hidden until seen";
    EXPECT_NE(Character(3).NameLabel(), nullptr);
    EXPECT_NE(Character(0).ItemInHand(), nullptr) << "the rifle is in the hands";

    // Four soldiers make three groups, of two, one and one.
    SideAiState* ai = SquadAi() ? SquadAi()->Side(computer) : nullptr;
    ASSERT_NE(ai, nullptr);
    std::vector<std::size_t> sizes;
    for (int index = 0; index < int(ai->Groups.size()); ++index)
        if (const AiGroup* group = ai->Group(index)) sizes.push_back(group->Members().size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 2}));

    // The host's side and the computer's are ready at once: the match runs in the tactical view.
    game.RunFrames(2);
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
}

TEST_F(ScenarioStartInTheVillage, AHostWithoutARoleWatchesEveryoneInTheRolesColours) {
    int second = sides().AddSide(true);
    sides().Side(computer)->Player.AssignedToRole = 0;
    sides().Side(second)->Player.AssignedToRole = 1;
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    EXPECT_EQ(sides().Roster().size(), 2u);
    for (int id = 0; id < 8; ++id) {
        EXPECT_TRUE(Character(id).VisibleToSide(0)) << id;
        EXPECT_NE(Character(id).NameLabel(), nullptr) << id;
    }
    EXPECT_EQ(SideRelation(computer, second), Relation::Enemy);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MultiplayerCountdown);
}

}  // namespace
}  // namespace w9
