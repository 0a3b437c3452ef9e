// The game functions of single characters, over a small roster: quest names, display names, the
// dead, health, skills and the quest side.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "quest/game_functions.h"
#include "quest/quest_characters.h"
#include "quest/quest_state.h"
#include "support/quest_records.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class CharacterFunctionsTest : public ::testing::Test {
protected:
    test::QuestRecords m_QuestRecords;  // before the characters, whose going they hear of
    void SetUp() override {
        FreeSectorActorList();
        m_Mode->SetType(GameType::Campaign);
    }
    void TearDown() override { FreeSectorActorList(); }

    Monster& Add(std::string_view iniName, std::string_view name) {
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetName(name, true);
        character.SetIniName(iniName);
        SectorActorEntry entry;
        entry.Id = character.Id();
        SectorActors().Add(std::move(entry));
        return character;
    }

    ScriptValue Call(int code, std::vector<ScriptValue> arguments) {
        ScriptValue result(7);
        UserFunc(m_State, code, ScriptArguments(arguments), result);
        return result;
    }

    Installed<GameMode> m_Mode;
    Installed<SectorRoster> m_Roster;  // before the characters, as in the world
    Installed<MonsterRegistry> m_Registry;
    QuestState m_State;
};

TEST_F(CharacterFunctionsTest, QuestNamesFindTheLivingAndLeaveTheDeadDead) {
    Add("Ivo", "Ivo Brant");
    EXPECT_EQ(Call(2, {ScriptValue("Ivo")}).AsText(), "Ivo Brant");
    EXPECT_EQ(Call(1, {ScriptValue("Ivo")}).AsText(), "0");  // outside the tutorial: only the dead

    // A dead character's record answers with its display name and is not made again; the last
    // record in list order answers.
    SectorActors().Dead().push_back({5, "Maren Holt", "Maren", "", -1});
    SectorActors().Dead().push_back({6, "Maren the Second", "Maren", "", -1});
    EXPECT_EQ(Call(2, {ScriptValue("Maren")}).AsText(), "Maren the Second");
    EXPECT_EQ(Call(1, {ScriptValue("Maren")}).AsText(), "Maren the Second");
    EXPECT_EQ(FindQuestCharacter("Maren"), nullptr);
    Call(3, {ScriptValue("Maren"), ScriptValue("Maren Holt")});
    EXPECT_EQ(SectorActors().Dead().back().Name, "Maren Holt");

    // In the tutorial only "Main" may be named.
    m_Mode->SetType(GameType::Tutorial);
    EXPECT_EQ(FindQuestCharacter("Ivo"), nullptr);
    EXPECT_NE(FindQuestCharacterInTutorial("Ivo"), nullptr);
    EXPECT_EQ(Call(1, {ScriptValue("Ivo")}).AsText(), "Ivo Brant");
}

TEST_F(CharacterFunctionsTest, HealthWoundsAndSkillsOfAQuestCharacter) {
    Monster& ivo = Add("Ivo", "Ivo Brant");
    ivo.Body().MaxHealth = 50;
    ivo.Body().Health = 37.5f;
    ivo.Body().LegsWounded = ivo.Body().HeadWounded = true;
    EXPECT_EQ(Call(4, {ScriptValue("Ivo")}).PeekInt(), 75);
    EXPECT_EQ(Call(4, {ScriptValue("Nobody")}).PeekInt(), -1);
    EXPECT_EQ(Call(5, {ScriptValue("Ivo")}).PeekInt(), 2);
    Call(6, {ScriptValue("Ivo"), ScriptValue(100)});
    EXPECT_FLOAT_EQ(ivo.Body().Health, 50);

    // Restoring heals and mends every damaged part.
    ivo.Body().Health = 10;
    ivo.Body().LegsWounded = ivo.Body().RightArmWounded = true;
    Call(175, {ScriptValue("Ivo")});
    EXPECT_FLOAT_EQ(ivo.Body().Health, 50);
    EXPECT_EQ(Call(5, {ScriptValue("Ivo")}).PeekInt(), 0);
    // The player is in no sector here: no distance can be measured.
    EXPECT_EQ(Call(170, {ScriptValue("Ivo Brant"), ScriptValue("Ivo Brant")}).PeekInt(), 10000);

    // Each skill's odd code answers and the even one sets: the first, a middle and the last pair.
    struct Case {
        int Get;
        Skill Value;
    };
    for (Case c : {Case{9, Skill::EXP}, Case{35, Skill::SHT}, Case{53, Skill::STH}}) {
        Call(c.Get + 1, {ScriptValue("Ivo"), ScriptValue(c.Get * 2)});
        EXPECT_EQ(ivo.Skills()[c.Value], c.Get * 2) << c.Get;
        EXPECT_EQ(Call(c.Get, {ScriptValue("Ivo")}).PeekInt(), c.Get * 2) << c.Get;
        EXPECT_EQ(Call(c.Get, {ScriptValue("Nobody")}).PeekInt(), -1) << c.Get;
        EXPECT_EQ(Call(c.Get + 1, {ScriptValue("Nobody"), ScriptValue(3)}).PeekInt(), 0);
    }
}

TEST_F(CharacterFunctionsTest, TheQuestSideGoesByDisplayNameAndMakesItAFriendOfItsSide) {
    Monster& ivo = Add("Ivo", "Ivo Brant");
    Call(88, {ScriptValue("Ivo"), ScriptValue(1001)});  // a quest name is no display name
    EXPECT_NE(ivo.QuestSide(), GlobalSide::Player);
    Call(88, {ScriptValue("Ivo Brant"), ScriptValue(1001)});
    EXPECT_EQ(ivo.QuestSide(), GlobalSide::Player);
    EXPECT_EQ(ivo.AttitudeTo(GlobalSide::Player), Relation::Friend);
    Call(128, {ScriptValue("Ivo Brant"), ScriptValue(0)});
    EXPECT_FALSE(ivo.ReactsToAttack);
    Call(128, {ScriptValue("Ivo Brant"), ScriptValue(1)});
    EXPECT_TRUE(ivo.ReactsToAttack);
    EXPECT_TRUE(SectorActors().HasPlayerSide());
    EXPECT_TRUE(IsRecordedGameFunction(88));
    EXPECT_EQ(Call(177, {}).AsText(), "noname");

    SetMainCharFullName("Ardan Voss");
    EXPECT_EQ(Call(169, {}).AsText(), "Ardan Voss");
    SetMainCharFullName(std::nullopt);
}

}  // namespace
}  // namespace w9
