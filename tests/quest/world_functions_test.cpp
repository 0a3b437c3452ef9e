// The game functions that read and change the strategic world from a level: sector owners, flags
// and map positions, the sectors and towns of characters, and the computer sides' squads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "quest/attitude_list.h"
#include "quest/game_function_call.h"
#include "quest/game_functions.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_groups.h"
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

// The player stands in no sector here, so every move waits as the character's one task, or
// takes it out of its sector.
TEST_F(WorldFunctionsTest, NamedCharactersGoToOthersPlacesAndSectors) {
    Installed<QuestState> quests;  // hears the characters leave their sectors
    Installed<GlobalRelations> relations;
    Installed<KeyPlaceList> keyPlaces;
    Installed<QuestGroupList> groups;
    Installed<AttitudeList> attitudes;
    TextReader places = TextReader::OverMemory("Place \"Well\" Type 3 Center 4 0 4 Size 1 1 1");
    LoadKeyPlaces(places, m_Ford->Id());
    const KeyPlace* well = FindKeyPlace("Well");
    ASSERT_NE(well, nullptr);
    auto addNamed = [&](const char* name, int sector) -> SectorActorEntry& {
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetName(name, true);
        SectorActorEntry entry;
        entry.Id = character.Id();
        entry.Sector = sector;
        entry.Tasks.push_back({int(RosterTaskKind::Nothing), 0});
        return SectorActors().Add(std::move(entry));
    };
    using enum RosterTaskKind;
    struct Case {
        int Code;
        const char* Second;  // the other character or the place, "" for none
        std::vector<RosterTask> Tasks;
        int Sector;  // where the character is afterwards: 0 Hill, 1 Ford, -1 none
    };
    const Case cases[] = {
        {89, "Maren", {{int(PutNearCharacter), -1}}, 0},
        {90, "Maren", {{int(WalkToCharacter), -1}}, 0},
        {91, "Well", {{int(WalkToPlace), well->Id}}, 0},
        {92, "Well", {{int(PutAtPlace), well->Id}}, 0},
        {132, "", {{int(Die), 0}}, 0},
        {93, "", {{int(Nothing), 0}}, -1},      // out of its sector, the tasks kept
        {104, "Ford", {{int(Nothing), 0}}, 1},  // into another sector
        {104, "Hill", {{int(Nothing), 0}}, 0},  // its own: nothing changes
        {104, "Nowhere", {{int(Nothing), 0}}, -1},
        {89, "Nobody", {{int(Nothing), 0}}, 0},  // an unknown goal changes nothing
    };
    for (const Case& c : cases) {
        FreeSectorActorList();
        SectorActorEntry& ivo = addNamed("Ivo", m_Hill->Id());
        SectorActorEntry& maren = addNamed("Maren", m_Ford->Id());
        std::vector<RosterTask> expected = c.Tasks;
        for (RosterTask& task : expected) {
            if (task.Value == -1) task.Value = maren.Id.Value;
        }
        if (std::string(c.Second).empty()) {
            Call(c.Code, "Ivo");
        } else {
            Call(c.Code, "Ivo", c.Second);
        }
        EXPECT_EQ(std::vector<RosterTask>(ivo.Tasks.begin(), ivo.Tasks.end()), expected)
            << c.Code << " " << c.Second;
        int sector = c.Sector == 0 ? m_Hill->Id() : c.Sector == 1 ? m_Ford->Id() : -1;
        EXPECT_EQ(ivo.Sector, sector) << c.Code << " " << c.Second;
    }

    // A quest group's named members leave their sectors.
    FreeSectorActorList();
    SectorActorEntry& ivo = addNamed("Ivo", m_Hill->Id());
    QuestGroup& group = QuestGroups().NewGroup();
    group.Members.push_back(ivo.Id.Value);
    Call(94, group.Id);
    EXPECT_EQ(ivo.Sector, -1);
}

TEST_F(WorldFunctionsTest, QuestOrdersAndPatrolsAreGivenToTheSides) {
    CreateAiManager();
    StratSide* general = StrategicAi()->SideByCode(1006);
    ASSERT_NE(general, nullptr);
    m_Hill->X = 300;
    m_Hill->Y = 200;

    Call(114, 1006, "Ford", 5, 40, 2, 6, 3, "Take the ford");
    Call(114, 1006, "Ford", 7, 50, 1, 4, 2, "Take the ford again");  // the open one is reused
    Call(115, 1006, "Hill", 1, 30, 1, 2, 4, "Hold the hill");
    Call(114, 1003, "Ford", 5, 40, 2, 6, 3, "nobody's");
    ASSERT_EQ(general->Orders.size(), 2u);
    const StratOrder& attack = general->Orders[1];  // newest first
    EXPECT_EQ(attack.Kind, OrderKind::AttackLocation);
    EXPECT_EQ(attack.TargetSector, m_Ford->Id());
    EXPECT_TRUE(attack.Quest);
    EXPECT_EQ(attack.QuestText, "Take the ford again");
    EXPECT_FLOAT_EQ(attack.OuterPriority, 5) << "kept from the order's making";
    EXPECT_FLOAT_EQ(attack.RouteBlend, 0.9f);
    EXPECT_FLOAT_EQ(attack.Values.MinMercs, 1);
    EXPECT_FLOAT_EQ(attack.Values.MaxMercs, 4);
    EXPECT_EQ(attack.QuestCounter, 2);
    EXPECT_EQ(general->Orders[0].Kind, OrderKind::Defend);
    EXPECT_FLOAT_EQ(general->Orders[0].Values.Urgency, 30);

    const int id = Call(117, 1006, "Hill", "Ford", 4, "Patrol the ford").AsInt();
    StratAISquad* squad = general->FindSquad(id);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(general->Squads.front().get(), squad);
    EXPECT_EQ(squad->Strength, 4);
    EXPECT_FLOAT_EQ(squad->X, 300);
    EXPECT_FLOAT_EQ(squad->Y, 200);
    const StratOrder& patrol = general->Orders.front();
    EXPECT_EQ(patrol.Kind, OrderKind::Patrol);
    EXPECT_EQ(patrol.AssignedSquads, std::vector<int>{id});
    EXPECT_FLOAT_EQ(patrol.Values.MinMercs, 4);
    EXPECT_FLOAT_EQ(patrol.Values.Urgency, 20);

    Call(118, 1006, id, "Hill", "Patrol the hill");
    const StratOrder& hill = general->Orders.front();
    EXPECT_EQ(hill.TargetSector, m_Hill->Id());
    EXPECT_EQ(hill.AssignedSquads, std::vector<int>{id});
    EXPECT_TRUE(general->Orders[1].AssignedSquads.empty()) << "the squad left the ford's patrol";

    Call(116, 1006, "Hold the hill");
    EXPECT_TRUE(general->Orders[2].Closed);
    EXPECT_FALSE(general->Orders[3].Closed);
}

}  // namespace
}  // namespace w9
