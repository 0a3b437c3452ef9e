// The sides of a game: the local side of a new manager, computer sides and their relations,
// characters joining by quest side, removal with renumbering, enemy counts and the save record.
#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

class SideManagerTest : public ::testing::Test {
protected:
    Monster& Add(GlobalSide questSide) {
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetQuestSide(questSide);
        m_Sides->AddMonster(character);
        return character;
    }

    Installed<MonsterRegistry> m_Registry;
    Installed<SideManager> m_Sides;
};

TEST_F(SideManagerTest, NewManagerHasTheLocalSideAndComputerSidesStartNeutral) {
    ASSERT_EQ(m_Sides->Count(), 1);
    EXPECT_EQ(m_Sides->LocalSide(), 0);
    EXPECT_EQ(m_Sides->Side(0)->Player.ManID, 0);
    EXPECT_EQ(m_Sides->Side(0)->Player.Type, 1);
    EXPECT_FALSE(m_Sides->Side(0)->Player.AI);
    EXPECT_EQ(m_Sides->RelationOf(0, 0), Relation::Friend);
    EXPECT_EQ(m_Sides->RelationOf(3, 7), Relation::Enemy);

    EXPECT_EQ(m_Sides->AddSide(true), 1);
    EXPECT_EQ(m_Sides->Side(1)->Player.ManID, 1);
    EXPECT_EQ(m_Sides->NextPlayerId(), 2);
    EXPECT_EQ(m_Sides->RelationOf(0, 1), Relation::Neutral);
    EXPECT_EQ(m_Sides->RelationOf(1, 0), Relation::Neutral);
    EXPECT_EQ(m_Sides->RelationOf(1, 1), Relation::Friend);
    EXPECT_EQ(m_Sides->RelationOf(1, 2), Relation::Enemy);
    EXPECT_TRUE(IsComputerSideIndex(1));
    EXPECT_FALSE(IsComputerSideIndex(0));
    EXPECT_EQ(SideCount(), 2);
}

TEST_F(SideManagerTest, SixteenSidesAtMost) {
    for (int i = 1; i < MaxSides; ++i) EXPECT_EQ(m_Sides->AddSide(true), i);
    EXPECT_EQ(m_Sides->AddSide(true), -1);
    EXPECT_EQ(m_Sides->CreateLocalSide(), -1);
    EXPECT_EQ(m_Sides->Count(), MaxSides);
    EXPECT_EQ(m_Sides->LocalSide(), 0);
}

TEST_F(SideManagerTest, PlayersJoinTheLocalSideAndEveryoneElseSideOne) {
    Monster& player = Add(GlobalSide::Player);
    Monster& militia = Add(GlobalSide::Side5);
    Monster& civilian = Add(GlobalSide::Civilian);
    EXPECT_EQ(player.SideIndex(), 0);
    EXPECT_EQ(militia.SideIndex(), 1);
    EXPECT_EQ(civilian.SideIndex(), 1);
    EXPECT_EQ(m_Sides->Count(), 2);
    EXPECT_TRUE(militia.IsComputerSide());
    EXPECT_FALSE(player.SeesAsEnemy(militia));

    m_Sides->SetRelation(0, 1, Relation::Enemy);
    EXPECT_TRUE(player.SeesAsEnemy(militia));
    EXPECT_TRUE(militia.SeesAsEnemy(player));
    EXPECT_EQ(CountEnemiesOfLocalSide(), 2);
    EXPECT_EQ(m_Sides->CountEnemiesOf(1), 1);
    // A side stays its own friend.
    m_Sides->SetRelation(1, 1, Relation::Enemy);
    EXPECT_EQ(m_Sides->RelationOf(1, 1), Relation::Friend);
}

TEST_F(SideManagerTest, RemovingASideRenumbersTheLaterOnes) {
    Add(GlobalSide::Player);
    Monster& a = Add(GlobalSide::Merc);
    int third = m_Sides->AddSide(true);
    Monster& b = m_Registry->Create({}, "Merc", true);
    b.SetSideIndex(third);
    m_Sides->SetRelation(1, 2, Relation::Enemy);
    m_Sides->SetRelation(0, 2, Relation::Friend);

    // The player's character goes to side 0, which is the former side 1 after the removal.
    EXPECT_EQ(m_Sides->RemoveSide(0), 2);
    EXPECT_EQ(m_Sides->LocalSide(), NoSide);
    EXPECT_EQ(a.SideIndex(), 0);
    EXPECT_EQ(b.SideIndex(), 1);
    EXPECT_EQ(m_Sides->Side(1)->Index, 1);
    EXPECT_EQ(m_Sides->RelationOf(0, 1), Relation::Enemy);
    EXPECT_EQ(m_Sides->RelationOf(1, 0), Relation::Enemy);
    EXPECT_EQ(m_Sides->RelationOf(1, 1), Relation::Friend);
    EXPECT_EQ(m_Sides->Members(0).size(), 2u);
}

// A body counts by the side it fell from: the index it keeps follows that side when the sides
// are renumbered or swapped, and comes to nobody's when its side is removed.
TEST_F(SideManagerTest, TheFallenFollowTheSideTheyFellFrom) {
    m_Sides->AddSide(true);
    m_Sides->AddSide(true);
    Monster& fallen = m_Registry->Create({}, "Merc", true);
    fallen.SetFormerSideIndex(2);
    Monster& lost = m_Registry->Create({}, "Merc", true);
    lost.SetFormerSideIndex(1);

    m_Sides->SwapSides(0, 2);
    EXPECT_EQ(m_Sides->LocalSide(), 2);
    EXPECT_EQ(fallen.FormerSideIndex(), 0);
    m_Sides->SwapSides(0, 2);
    EXPECT_EQ(fallen.FormerSideIndex(), 2);

    m_Sides->RemoveSide(1);
    EXPECT_EQ(lost.FormerSideIndex(), NoSide);
    EXPECT_EQ(fallen.FormerSideIndex(), 1);
    m_Sides->RemoveSide(0);
    EXPECT_EQ(fallen.FormerSideIndex(), 0);
    EXPECT_EQ(lost.FormerSideIndex(), NoSide);
}

TEST_F(SideManagerTest, EmptySidesGoTheLocalOneIncluded) {
    Add(GlobalSide::Merc);
    m_Sides->AddSide(true);
    m_Sides->RemoveEmptySides();
    ASSERT_EQ(m_Sides->Count(), 1);
    EXPECT_EQ(m_Sides->LocalSide(), NoSide);
    EXPECT_TRUE(m_Sides->Side(0)->Player.AI);
}

TEST_F(SideManagerTest, TheSaveRecordGivesBackSidesLocalSideAndMatrix) {
    m_Sides->AddSide(true);
    m_Sides->AddSide(false);
    m_Sides->SetRelation(1, 2, Relation::Enemy);
    m_Sides->SetRelation(0, 2, Relation::Friend);
    Monster& member = Add(GlobalSide::Merc);

    TextStream out = TextStream::Deferred();
    m_Sides->Save(out);
    SideManager loaded;
    TextReader in = TextReader::OverMemory(out.Text());
    loaded.Load(in);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.LocalSide(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.Side(i)->Player.ManID, m_Sides->Side(i)->Player.ManID);
        EXPECT_EQ(loaded.Side(i)->Player.AI, m_Sides->Side(i)->Player.AI);
        EXPECT_EQ(loaded.Side(i)->Player.PlayerName, m_Sides->Side(i)->Player.PlayerName);
    }
    for (int a = 0; a < MaxSides; ++a)
        for (int b = 0; b < MaxSides; ++b)
            EXPECT_EQ(loaded.RelationOf(a, b), m_Sides->RelationOf(a, b)) << a << " " << b;
    (void)member;
}

TEST(PlayerRecord, NamesAreCutAndQuotesReplaced) {
    PlayerRecord player;
    player.SetName(std::string(200, 'x'));
    EXPECT_EQ(player.PlayerName.size(), PlayerRecord::MaxNameLength);
    player.SetName("a\"b\nc");
    EXPECT_EQ(player.PlayerName, "a b c");
}

}  // namespace
}  // namespace w9
