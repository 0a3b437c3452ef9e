// The game functions of the player's party, the character lists and the quest groups, over a
// small roster in a level with the sides of a tactical game.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/installed.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/game_function_call.h"
#include "quest/game_functions.h"
#include "quest/global_sides.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "strategy/strategic_game.h"
#include "support/baked_level.h"
#include "support/quest_records.h"
#include "support/temp_folder.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr std::string_view Field = R"(# a small field
level Field extent 20 height 10 lightmap 32 spacing 4
ground size 30 cell 5 colour 7f7a4c
)";

class SideFunctionsTest : public ::testing::Test {
protected:
    test::QuestRecords m_QuestRecords;  // before the characters, whose going they hear of
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        FreeSectorActorList();
        QuestGroups().Free();
        Attitudes().Clear();
        ResetGlobalRelations();
        m_Mode->SetType(GameType::Campaign);
        AdoptBakedLevel(Field, "Field", m_Folder.Path(), *m_Levels);
    }
    void TearDown() override {
        FreeSectorActorList();
        QuestGroups().Free();
        Attitudes().Clear();
    }

    Monster& Add(std::string_view name, GlobalSide questSide) {
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetName(name, true);
        character.SetIniName(name);
        character.SetQuestSide(questSide);
        m_Sides->AddMonster(character);
        SectorActorEntry entry;
        entry.Id = character.Id();
        SectorActors().Add(std::move(entry));
        return character;
    }

    template <typename... Arguments>
    ScriptValue Call(int code, Arguments... arguments) {
        return CallGameFunction(m_State, code, arguments...);
    }

    test::TempFolder m_Folder;
    Installed<GameMode> m_Mode;
    Installed<LoadedLevels> m_Levels;
    Installed<SectorRoster> m_Roster;  // before the characters, as in the world
    Installed<MonsterRegistry> m_Registry;
    Installed<SideManager> m_Sides;
    QuestState m_State;
};

TEST_F(SideFunctionsTest, ThePartyTakesInLevelCharactersOnceAndLetsThemGo) {
    Monster& hero = Add("Rook", GlobalSide::Player);
    Monster& ivo = Add("Ivo", GlobalSide(1003));
    m_State.Party().ReturnSide = 1003;

    Call(82, "Ivo");
    Call(82, "Ivo");
    Call(82, "Nobody");  // no such character: nothing joins
    EXPECT_EQ(Call(79).PeekInt(), 1);
    EXPECT_EQ(Call(80, 1).AsText(), "Ivo");
    EXPECT_EQ(Call(80, 0).PeekInt(), 0);
    EXPECT_EQ(ivo.QuestSide(), GlobalSide::Player);
    EXPECT_EQ(ivo.SideIndex(), hero.SideIndex());

    Call(81, "Ivo");
    EXPECT_EQ(Call(79).PeekInt(), 0);
    EXPECT_EQ(ivo.QuestSide(), GlobalSide(1003));
    EXPECT_NE(ivo.SideIndex(), hero.SideIndex());
}

TEST_F(SideFunctionsTest, ListsNameEachMemberOnce) {
    Add("Rook", GlobalSide::Player);
    Add("Maren", GlobalSide(1003));
    Call(86, "Guests", "Maren", "Maren");
    Call(86, "Guests", "Maren", "Maren");
    Call(86, "Guests", "Ghost", "NoSuchActor");
    EXPECT_EQ(Call(84, "Guests").PeekInt(), 1);
    EXPECT_EQ(Call(85, "Guests", 1).AsText(), "Maren");
    EXPECT_EQ(Call(84, "guests").PeekInt(), 0);  // another list
    Call(87, "Guests", "Maren");
    EXPECT_EQ(Call(84, "Guests").PeekInt(), 0);
}

TEST_F(SideFunctionsTest, QuestGroupsAreFilledTurnedAndKilled) {
    Monster& hero = Add("Rook", GlobalSide::Player);
    Monster& a = Add("Guard A", GlobalSide(1005));
    Monster& b = Add("Guard B", GlobalSide(1005));
    int group = QuestGroups().NewGroup().Id;
    Call(109, "Guard A", group);
    Call(109, "Guard B", group);
    EXPECT_EQ(Call(174, group).PeekInt(), 2);
    EXPECT_EQ(Call(174, group + 9).PeekInt(), 0);
    // A merge with a group that does not exist makes nothing.
    EXPECT_EQ(Call(110, group, group + 9).PeekInt(), 0);
    EXPECT_EQ(QuestGroups().Groups().size(), 1u);

    Call(71, group);
    EXPECT_EQ(a.AttitudeTo(GlobalSide::Player), Relation::Enemy);
    EXPECT_EQ(b.AttitudeTo(GlobalSide::Player), Relation::Enemy);
    EXPECT_EQ(m_Sides->RelationOf(a.SideIndex(), hero.SideIndex()), Relation::Enemy);
    Call(127, group, 1008, 0);  // no such side: nothing
    EXPECT_EQ(a.AttitudeTo(GlobalSide::Player), Relation::Enemy);
    Call(73, "Guard A", "Rook", 0);
    EXPECT_EQ(Attitudes().GetAttitude(a.Id().Value, hero.Id().Value), Relation::Friend);

    // A member within reach with a clear line of fire.
    a.SetPosition({0, 0, 0});
    hero.SetPosition({4, 0, 0});
    b.SetPosition({12, 0, 0});
    EXPECT_EQ(Call(134, "Rook", group, 3).PeekInt(), 0);
    EXPECT_EQ(Call(134, "Rook", group, 6).PeekInt(), 1);
    EXPECT_EQ(Call(134, "Rook", group + 9, 6).PeekInt(), 0);

    // Killing the group kills its members in the level; the deaths are processed later.
    Call(131, group);
    EXPECT_EQ(QuestGroups().Find(group)->CurrentState, QuestGroup::Killed);
    int empty = QuestGroups().NewGroup().Id;
    Call(131, empty);
    EXPECT_EQ(QuestGroups().Find(empty), nullptr);

    // Taken out of the world: squad characters leave the level and are gone, named characters
    // of the roster leave their sector and are kept; both leave the group, which goes when
    // nobody is left.
    Monster& stranger = m_Registry->Create({}, "Merc", true);
    m_Sides->AddMonster(stranger);
    Monster& courier = Add("Courier", GlobalSide(1003));
    int squad = QuestGroups().NewGroup().Id;
    QuestGroups().Add(squad, stranger.Id().Value);
    QuestGroups().Add(squad, courier.Id().Value);
    Call(130, squad);
    EXPECT_EQ(QuestGroups().Find(squad), nullptr);
    EXPECT_EQ(FindMonsterById(stranger.Id()), nullptr);
    ASSERT_NE(FindMonsterById(courier.Id(), true), nullptr);
    EXPECT_FALSE(courier.HasSide());
    EXPECT_TRUE(SectorActors().Find(courier.Id())->Left);
    // A member out of the level stays in the group, which waits for the sectors.
    int waiting = QuestGroups().NewGroup().Id;
    QuestGroups().Add(waiting, courier.Id().Value);
    Call(130, waiting);
    ASSERT_NE(QuestGroups().Find(waiting), nullptr);
    EXPECT_EQ(QuestGroups().Find(waiting)->CurrentState, QuestGroup::TakenOut);
    EXPECT_EQ(Call(174, waiting).PeekInt(), 1);
}

}  // namespace
}  // namespace w9
