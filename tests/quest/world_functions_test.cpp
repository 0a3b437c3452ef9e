// The game functions that read and change the strategic world from a level: sector owners, flags
// and map positions, the sectors and towns of characters, and the computer sides' squads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "quest/game_function_call.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class WorldFunctionsTest : public ::testing::Test {
protected:
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        FreeSectorActorList();
        SectorActors().Dead().clear();
        CreateStrategicWorld();
        m_Ford = StrategicWorld()->CreateSector("Ford");
        m_Hill = StrategicWorld()->CreateSector("Hill");
    }
    void TearDown() override {
        FreeSectorActorList();
        SectorActors().Dead().clear();
        DeleteAiManager();
        DeleteStrategicWorld();
    }

    template <typename... Arguments>
    ScriptValue Call(int code, Arguments... arguments) {
        return CallGameFunction(m_State, code, arguments...);
    }

    Installed<GameMode> m_Mode;
    Installed<SectorRoster> m_Roster;  // before the characters, as in the world
    Installed<MonsterRegistry> m_Registry;
    QuestState m_State;
    StratSector* m_Ford = nullptr;
    StratSector* m_Hill = nullptr;
};

TEST_F(WorldFunctionsTest, SectorsTakeTheirOwnerFlagsAndMapPosition) {
    ASSERT_NE(m_Ford, nullptr);
    Call(111, "Ford", 1);
    EXPECT_TRUE(m_Ford->CanBeAttacked);
    Call(111, "Ford", 2);  // neither 0 nor 1: unchanged
    EXPECT_TRUE(m_Ford->CanBeAttacked);
    Call(111, "Ford", 0);
    EXPECT_FALSE(m_Ford->CanBeAttacked);

    EXPECT_EQ(Call(113, "Ford").AsInt(), 1001) << "nobody holds it";
    Call(112, "Ford", 1006);
    EXPECT_EQ(Call(113, "Ford").AsInt(), 1006);
    Call(112, "Ford", 1003);  // no strategic side has that code
    EXPECT_EQ(Call(113, "Ford").AsInt(), 1001);
    Call(112, "Nowhere", 1006);
    EXPECT_EQ(Call(113, "Nowhere").AsInt(), 0);

    m_Ford->Visible = true;
    Call(122, "Ford", 0);
    EXPECT_FALSE(m_Ford->Visible);
    EXPECT_TRUE(m_Ford->ForceHidden);
    Call(122, "Ford", 1);
    EXPECT_TRUE(m_Ford->Visible);

    Call(123, "Hill", 96, 48);  // map picture units: 1.6276041 world units each
    EXPECT_NEAR(m_Hill->X, 156.25f, 1e-3f);
    EXPECT_NEAR(m_Hill->Y, 78.125f, 1e-3f);
    // An empty terrain is nowhere passable: the hundredth point stays, inside the box.
    Call(124, "Hill", 10, 20, 30, 40);
    EXPECT_GE(m_Hill->X, 10 * 1.6276041f);
    EXPECT_LE(m_Hill->X, 20 * 1.6276041f);
    EXPECT_GE(m_Hill->Y, 30 * 1.6276041f);
    EXPECT_LE(m_Hill->Y, 40 * 1.6276041f);
}

TEST_F(WorldFunctionsTest, ACharacterIsInTheSectorOfItsEntryOrWhereItDied) {
    Monster& ivo = m_Registry->Create({}, "Merc", true);
    ivo.SetName("Ivo", true);
    SectorActorEntry entry;
    entry.Id = ivo.Id();
    entry.Sector = m_Hill->Id();
    SectorActors().Add(std::move(entry));
    DeadActorRecord dead;
    dead.Name = "Maren";
    dead.SectorId = m_Ford->Id();
    SectorActors().Dead().push_back(dead);
    auto town = std::make_unique<StratTown>("Ashgrove");
    town->SectorIds[0] = m_Ford->Id();
    StrategicWorld()->Towns().push_back(std::move(town));

    EXPECT_EQ(Call(105, "Ivo").AsText(), "Hill");
    EXPECT_EQ(Call(105, "Maren").AsText(), "Ford");
    EXPECT_EQ(Call(105, "Nobody").AsText(), "");
    EXPECT_EQ(Call(106, "Maren").AsText(), "Ashgrove");
    EXPECT_EQ(Call(106, "Ivo").AsText(), "") << "Hill belongs to no town";
}

TEST_F(WorldFunctionsTest, SquadsAreFoundByTheirSideAndSector) {
    CreateAiManager();
    StratSide* general = StrategicAi()->SideByCode(1006);
    ASSERT_NE(general, nullptr);
    StratAISquad& squad = general->AddSquad(0, 0, 5);
    squad.SectorId = m_Ford->Id();
    EXPECT_EQ(Call(119, 1006, squad.Id).AsText(), "Ford");
    EXPECT_EQ(Call(119, 1005, squad.Id).AsText(), "") << "another side has no such squad";
    EXPECT_EQ(Call(121, "Ford", 1006).AsInt(), 0) << "on its way, not standing there";
    squad.State = 3;
    EXPECT_EQ(Call(121, "Ford", 1006).AsInt(), 1);
    EXPECT_EQ(Call(121, "Hill", 1006).AsInt(), 0);
}

}  // namespace
}  // namespace w9
