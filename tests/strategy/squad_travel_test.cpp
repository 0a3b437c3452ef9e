// The player's squads: travel along a route to its end, walks that can never arrive, the table
// of squad ids and the membership of the first squad.
#include <gtest/gtest.h>

#include <map>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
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
