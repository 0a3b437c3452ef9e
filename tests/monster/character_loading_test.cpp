#include "monster/files/character_loading.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "support/quest_records.h"

namespace w9 {
namespace {

class CharacterLoading : public ::testing::Test {
protected:
    test::QuestRecords m_QuestRecords;
    Installed<MonsterRegistry> m_Registry;
};

TEST_F(CharacterLoading, ASingleBlockMakesTheCharacterWithItsBodyFromTheSkills) {
    TextReader reader = TextReader::OverMemory(R"(
        Position 2 0 0 Target 2 0 -5
        ActorFile "Merc" Name "Ardan Voss"
        HP 70 EN 90 AGT 40
        Inventory 1 VARIANT END_VARIANT EndOfInventory
        Death "Ardan fell" Room "Mill"
        Biography Ran the river boats until the river ran dry.)",
                                               "ActorsINI/Ardan.ini");
    DefineActorIniSymbols(reader);
    Monster* ardan = LoadActorFromIni(reader, 3, true);
    ASSERT_NE(ardan, nullptr);
    EXPECT_EQ(ardan->Name(), "Ardan Voss");
    EXPECT_EQ(ardan->SideIndex(), 3);
    EXPECT_NEAR(ardan->Heading(), std::numbers::pi_v<float>, 1e-5f);  // facing -z
    EXPECT_EQ(ardan->Body().MaxHealth, 70);
    EXPECT_EQ(ardan->Body().MaxEnergy, 70);  // energy is capped by health
    EXPECT_EQ(ardan->Skills()[Skill::AGT], 50);
    EXPECT_EQ(ardan->DeathEvent(), "Ardan fell");
    EXPECT_EQ(ardan->RoomName(), "Mill");
    EXPECT_EQ(ardan->Biography(), "Ran the river boats until the river ran dry.");

    TextReader broken = TextReader::OverMemory("Position 1 1 1 Name \"Nobody\"", "x.ini");
    EXPECT_EQ(LoadActorFromIni(broken, 3, true), nullptr);
    EXPECT_EQ(m_Registry->Count(), 1u);
}

TEST_F(CharacterLoading, AGroupMakesItsMembersAndHandsItsRouteBackReversed) {
    TextReader reader = TextReader::OverMemory(R"(
        PlayersInGroup 2 DefaultBehaviour Patrol
        Point 1 0 1 Point 9 0 1 Point 9 0 9
        Position 0 0 0 ActorFile "Merc" Name "Hale" HP 60 EN 60
        Inventory 1 VARIANT END_VARIANT EndOfInventory Death ""
        Position 1 0 0 ActorFile "Merc" Name "Brock" HP 55 EN 50
        Inventory 1 VARIANT END_VARIANT EndOfInventory)",
                                               "ActorsINI/Patrol.ini");
    DefineActorIniSymbols(reader);
    std::optional<LoadedGroup> group = LoadSquadGroup(2, reader, -1);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Members.size(), 2u);
    EXPECT_EQ(group->Behaviour, GroupBehaviour::Patrol);
    EXPECT_EQ(group->Route, (std::vector<Vector3>{{9, 0, 9}, {9, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(group->AiLevel, AiLevel::Basic);
    Monster* hale = m_Registry->Find(group->Members[0]);
    ASSERT_NE(hale, nullptr);
    EXPECT_EQ(hale->SideIndex(), 2);
    EXPECT_EQ(hale->DeathEvent(), "Enemy death");
    EXPECT_EQ(m_Registry->Find(group->Members[1])->Name(), "Brock");
}

}  // namespace
}  // namespace w9
