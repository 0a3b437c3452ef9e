// The player's squads: travel along a route to its end, walks that can never arrive, the table
// of squad ids and the membership of the first squad.
#include <gtest/gtest.h>

#include <map>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "monster/roster/sector_roster.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/quest_records.h"
#include "world/command_queue.h"
#include "world/game_mode.h"

namespace w9::test {
namespace {

// Members whose every skill is the same.
class EvenMembers : public SquadMembers {
public:
    explicit EvenMembers(float skill) : m_Skill(skill) {}
    float Skill(int, std::string_view) override { return m_Skill; }

private:
    float m_Skill;
};

class SquadTravelTest : public ::testing::Test {
protected:
    QuestRecords m_QuestRecords;
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        CreateStrategicWorld();
        for (int x = 0; x < TerrainCells; ++x) {
            for (int y = 0; y < TerrainCells; ++y)
                StrategicWorld()->Terrain().SetCell(x, y, 200, 100);
        }
        TextReader tuning = TextReader::OverMemory("TIME_RND_FIGHT 24 MOVING_COEF 18 END");
        AIManager().LoadSides(tuning);
        SetSquadMembers(&m_Members);
    }
    void TearDown() override {
        SetSquadMembers(nullptr);
        ClearStratSquads();
        DeleteStrategicWorld();
    }

    Installed<GameMode> m_Mode;
    Installed<SectorRoster> m_Roster;
    EvenMembers m_Members{50};
};

TEST_F(SquadTravelTest, ASquadWalksItsRouteToTheEndAndStops) {
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    squad.AddMember(7);
    squad.UpdateStats();
    // Speed 0.75 x 50 + 0.25 x 50 = 50; velocity 50 x 200 / 3000 x 18 = 60 units per time unit.
    EXPECT_FLOAT_EQ(squad.CurSpeed, 50);
    squad.SetRoute({StratWaypoint{220, 100, true}});
    ASSERT_FALSE(squad.Waypoints.empty());
    // 119 of the 120 units are walked before the walker is within one unit: 1.9833 time units.
    EXPECT_NEAR(squad.PathLength, 119.0f / 60 * PathLengthScale, 0.05f);
    EXPECT_EQ(squad.LongDestination, (Vector2{220, 100}));

    int steps = 0;
    while (!squad.Waypoints.empty() && steps < 1000) {
        UpdateStrategicWorld(1000);  // 0.1 time units: 6 world units
        ++steps;
    }
    EXPECT_TRUE(squad.Waypoints.empty());
    EXPECT_EQ(squad.Position, (Vector2{220, 100}));
    EXPECT_GE(steps, 19);
    EXPECT_LE(steps, 21);
    UpdateStrategicWorld(1000);
    EXPECT_EQ(squad.Position, (Vector2{220, 100}));
}

TEST_F(SquadTravelTest, AWalkThatCannotMoveEndsAndTheSquadStaysPut) {
    EvenMembers frozen(0);
    SetSquadMembers(&frozen);
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    squad.AddMember(3);
    squad.UpdateStats();
    EXPECT_FLOAT_EQ(squad.CurSpeed, 0);
    squad.SetRoute({StratWaypoint{300, 100, true}});  // returns: the walk is bounded
    EXPECT_GT(squad.PathLength, 0);
    for (int i = 0; i < 10; ++i) UpdateStrategicWorld(1000);
    EXPECT_EQ(squad.Position, (Vector2{100, 100}));
    EXPECT_FALSE(squad.Waypoints.empty());

    // A walker so fast that every step of 50 units jumps over the one-unit circle round the
    // waypoint arrives with the step that reaches it: 150, 200, then 220 in three steps.
    SetSquadMembers(&m_Members);
    TextReader fast = TextReader::OverMemory("TIME_RND_FIGHT 24 MOVING_COEF 1500 END");
    AIManager().LoadSides(fast);
    squad.UpdateStats();
    squad.SetRoute({StratWaypoint{220, 100, true}});
    EXPECT_NEAR(squad.PathLength, 0.03f * PathLengthScale, 0.001f);
}

// A squad on the road whose random-fight timer runs out in the next step of 0.1 time units
// (1000 game seconds, 0.278 game hours), with "Las" as the only template of open country.
class RandomFightTest : public SquadTravelTest {
protected:
    void SetUp() override {
        SquadTravelTest::SetUp();
        woods = StrategicWorld()->CreateSector("Las");
        SetStrategicPromptHandler([this](const StrategicPrompt& prompt) {
            asked.push_back(prompt.TextId);
            return answer;
        });
        squad = &AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
        squad->AddMember(7);
        squad->State = SquadState::Travelling;
        squad->SetRoute({StratWaypoint{900, 100, true}});
        squad->TimeToNextRandomFight = 0.2f;
    }
    void TearDown() override {
        SetStrategicPromptHandler({});
        SquadTravelTest::TearDown();
    }
    const EnterLevelTarget* Entry() {
        for (const Command& command : queue->Commands())
            if (command.Type == CommandType::EnterLevel)
                return std::get_if<EnterLevelTarget>(&command.Payload);
        return nullptr;
    }

    Installed<CommandQueue> queue;
    StratSector* woods = nullptr;
    StratSquad* squad = nullptr;
    std::vector<int> asked;
    bool answer = true;
};

TEST_F(RandomFightTest, AnUnwarySquadIsAmbushedWhereItStands) {
    // Sight radius 0: the chance to see the enemy first is 0, so the enemy strikes first.
    UpdateStrategicWorld(1000);
    EXPECT_EQ(asked, std::vector<int>{502});
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Entry()->Sector, woods->Id());
    EXPECT_EQ(Entry()->EntryKind, 1);  // ambushed
    EXPECT_TRUE(queue->Has(CommandType::LoaderMarker));
    // The location lies where the squad had walked to: 6 units on at 60 units a time unit.
    EXPECT_FLOAT_EQ(woods->X, 106);
    EXPECT_TRUE(woods->Visible);
    EXPECT_EQ(squad->State, SquadState::InSector);
    EXPECT_EQ(squad->SectorId, woods->Id());
    EXPECT_TRUE(squad->Waypoints.empty());
    // The next fight is 0.5 x (1 to 2) x 24 hours away.
    EXPECT_GE(squad->TimeToNextRandomFight, 12);
    EXPECT_LT(squad->TimeToNextRandomFight, 24);
}

TEST_F(RandomFightTest, AWarySquadIsAskedAndATownNearbyKeepsTheOutlawsAway) {
    squad->SightRadius = 100000;  // sees every enemy first
    answer = false;
    UpdateStrategicWorld(1000);
    EXPECT_EQ(asked, std::vector<int>{1058});
    EXPECT_EQ(Entry(), nullptr);
    EXPECT_EQ(squad->State, SquadState::Travelling);
    EXPECT_GE(squad->TimeToNextRandomFight, 6);  // 0.25 x (1 to 2) x 24 hours
    EXPECT_LT(squad->TimeToNextRandomFight, 12);

    squad->TimeToNextRandomFight = 0.2f;
    answer = true;
    UpdateStrategicWorld(1000);
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Entry()->EntryKind, 0);

    // A visible sector within 55 units that is not a random location: no fight, nothing asked.
    woods->Visible = false;
    queue->DiscardAll();
    asked.clear();
    squad->State = SquadState::Travelling;
    squad->SetRoute({StratWaypoint{900, 100, true}});
    StratSector* town = StrategicWorld()->CreateSector("Town");
    town->X = squad->Position.X + 50, town->Y = 100, town->Visible = true;
    squad->TimeToNextRandomFight = 0.2f;
    UpdateStrategicWorld(1000);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(queue->Empty());
    EXPECT_GE(squad->TimeToNextRandomFight, 6);
}

TEST_F(SquadTravelTest, SquadIdsComeFromATableOfTwelve) {
    for (int i = 0; i < MaxStratSquads; ++i) {
        EXPECT_EQ(AddStratSquad(std::make_unique<StratSquad>(false, 0, 0)).Id(), i);
    }
    StratSquad& extra = AddStratSquad(std::make_unique<StratSquad>(false, 0, 0));
    EXPECT_EQ(extra.Id(), -1);
    StratSquads().erase(StratSquads().begin() + 4);
    EXPECT_TRUE(IsSquadIdFree(4));
    StratSquads().pop_back();  // the squad without an id frees nothing
    EXPECT_FALSE(IsSquadIdFree(3));
    EXPECT_EQ(AddStratSquad(std::make_unique<StratSquad>(false, 0, 0)).Id(), 4);
}

TEST_F(SquadTravelTest, TheFirstSquadHoldsThePlayersCharactersUntilTheLastLeaves) {
    m_Mode->SetType(GameType::Tutorial);
    StartFirstSquad({1, 2}, 0);
    EXPECT_TRUE(StratSquads().empty());

    m_Mode->SetType(GameType::Campaign);
    StartFirstSquad({1, 2}, 0);
    ASSERT_EQ(StratSquads().size(), 1u);
    StratSquad& squad = *StratSquads().front();
    EXPECT_EQ(squad.Members(), (std::vector<int>{1, 2}));
    EXPECT_EQ(SelectedStratSquad(), squad.Id());
    EXPECT_EQ(squad.SectorId, 0);

    AddToComradeSquad(2, 5, {1, 2, 5}, 0);
    EXPECT_TRUE(squad.HasMember(5));
    AddToComradeSquad(42, 6, {1, 2, 5, 6}, 0);  // a comrade in no squad: nobody joins
    EXPECT_FALSE(squad.HasMember(6));

    RemoveFromStratSquads(99);
    EXPECT_EQ(StratSquads().size(), 1u);
    for (int member : {1, 2, 5}) RemoveFromStratSquads(member);
    EXPECT_TRUE(StratSquads().empty());
}

}  // namespace
}  // namespace w9::test
