// How characters regard each other and how the level's characters are regrouped into sides by
// it: pairwise attitudes, the characters' own attitudes, the quest sides' relations, attacks.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/installed.h"
#include "core/files/scrambler.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/quest_events.h"
#include "quest/quest_groups.h"
#include "quest/relations.h"
#include "strategy/sector.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/baked_level.h"
#include "support/quest_records.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr GlobalSide Player = GlobalSide::Player;
constexpr GlobalSide Npc{1003};
constexpr GlobalSide Merc{1004};
constexpr GlobalSide Militia{1005};
constexpr Relation Friend = Relation::Friend, Enemy = Relation::Enemy, Neutral = Relation::Neutral,
                   None = Relation::None;

class Relations : public ::testing::Test {
protected:
    test::QuestRecords m_QuestRecords;  // before the characters, whose going they hear of
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        ResetGlobalRelations();
        Attitudes().Clear();
        QuestGroups().Free();
    }
    void TearDown() override {
        ResetGlobalRelations();
        Attitudes().Clear();
        QuestGroups().Free();
    }

    Monster& Make(GlobalSide questSide, int sideType = FightingSideType) {
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetQuestSide(questSide);
        character.SetSideType(sideType);
        return character;
    }

    Installed<MonsterRegistry> m_Registry;
};

TEST_F(Relations, PairsThenOwnAttitudesThenTheSidesDecide) {
    Monster& a = Make(Merc);
    Monster& b = Make(Npc);
    // Neither has a view of the other's side: the global relations decide.
    EXPECT_EQ(RelationBetween(a, b), Neutral);
    SetGlobalRelation(1004, 1003, Enemy);
    EXPECT_EQ(RelationBetween(a, b), Enemy);

    // One view decides for both.
    b.SetAttitudeToSide(Merc, Friend);
    EXPECT_EQ(RelationBetween(a, b), Friend);
    EXPECT_EQ(RelationBetween(b, a), Friend);

    // Two views that differ: a's view answers and then gives way to b's friendship.
    a.SetAttitudeToSide(Npc, Enemy);
    EXPECT_EQ(RelationBetween(a, b), Enemy);
    EXPECT_EQ(a.AttitudeTo(Npc), Friend);
    EXPECT_EQ(RelationBetween(a, b), Friend);

    // A pairwise attitude wins; one that holds no relation is passed over.
    Attitudes().SetAttitude(a.Id().Value, b.Id().Value, None);
    EXPECT_EQ(RelationBetween(b, a), Friend);
    Attitudes().SetAttitude(b.Id().Value, a.Id().Value, Enemy);
    EXPECT_EQ(RelationBetween(a, b), Enemy);
    EXPECT_EQ(RelationBetween(a, a), Friend);
}

TEST_F(Relations, AnEnemyEndsPeaceAndNobodyIsNeutralToItsOwnSide) {
    Monster& civilian = Make(Npc, PeacefulSideType);
    civilian.SetAttitudeToSide(Npc, Neutral);
    EXPECT_EQ(civilian.AttitudeTo(Npc), Friend);
    civilian.SetAttitudeToSide(Player, Neutral);
    EXPECT_EQ(civilian.SideType(), PeacefulSideType);
    civilian.SetAttitudeToSide(Player, Enemy);
    EXPECT_EQ(civilian.SideType(), FightingSideType);

    // A pairwise enemy does the same for both of the pair.
    Monster& other = Make(Npc, PeacefulSideType);
    Monster& third = Make(Npc, PeacefulSideType);
    Attitudes().SetAttitude(other.Id().Value, third.Id().Value, Neutral);
    EXPECT_EQ(other.SideType(), PeacefulSideType);
    Attitudes().SetAttitude(other.Id().Value, third.Id().Value, Enemy);
    EXPECT_EQ(other.SideType(), FightingSideType);
    EXPECT_EQ(third.SideType(), FightingSideType);
    EXPECT_EQ(Attitudes().Records().size(), 1u);
}

constexpr std::string_view OpenGround = R"(# a small field
level Field extent 20 height 10 lightmap 32 spacing 4
ground size 30 cell 5 colour 7f7a4c
)";

// The same characters in a level, with the sides of a tactical game.
class Regrouping : public Relations {
protected:
    void SetUp() override {
        Relations::SetUp();
        AdoptBakedLevel(OpenGround, "Field", m_Folder.Path(), *m_Levels);
    }

    Monster& Join(GlobalSide questSide, int sideType = FightingSideType) {
        Monster& character = Make(questSide, sideType);
        m_Sides->AddMonster(character);
        return character;
    }
    Relation SideRelation(const Monster& a, const Monster& b) {
        return m_Sides->RelationOf(a.SideIndex(), b.SideIndex());
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
    Installed<SideManager> m_Sides;
};

TEST_F(Regrouping, CharactersShareASideWithThoseWhoSeeTheWorldAlike) {
    Monster& hero = Join(Player);
    Monster& militia1 = Join(Militia);
    Monster& militia2 = Join(Militia);
    militia1.SetAttitudeToSide(Player, Enemy);
    militia2.SetAttitudeToSide(Player, Enemy);
    Monster& trader = Join(Merc);
    Monster& farmer = Join(Npc, PeacefulSideType);
    Monster& wife = Join(Npc, PeacefulSideType);
    RebuildTeams();

    EXPECT_EQ(hero.SideIndex(), m_Sides->LocalSide());
    EXPECT_EQ(militia1.SideIndex(), militia2.SideIndex());
    EXPECT_EQ(SideRelation(militia1, hero), Enemy);
    EXPECT_EQ(SideRelation(hero, militia1), Enemy);
    // Neutral to everyone, the trader cannot stand with the militia, which is at war.
    EXPECT_NE(trader.SideIndex(), militia1.SideIndex());
    EXPECT_NE(trader.SideIndex(), hero.SideIndex());
    EXPECT_EQ(SideRelation(trader, hero), Neutral);
    // The peaceful share one side of their kind.
    EXPECT_EQ(farmer.SideIndex(), wife.SideIndex());
    EXPECT_EQ(m_Sides->Side(farmer.SideIndex())->Player.Type, PeacefulSideType);
    EXPECT_TRUE(m_Sides->Side(farmer.SideIndex())->Player.AI);
    EXPECT_EQ(m_Sides->Count(), 4);
    EXPECT_EQ(CountEnemiesOfLocalSide(), 2);

    // A pairwise attitude splits the militia; friendship with the hero moves one to a friendly
    // side.
    Attitudes().SetAttitude(militia2.Id().Value, hero.Id().Value, Friend);
    RebuildTeams();
    EXPECT_NE(militia1.SideIndex(), militia2.SideIndex());
    EXPECT_EQ(SideRelation(militia2, hero), Friend);
    EXPECT_EQ(CountEnemiesOfLocalSide(), 1);
}

TEST_F(Regrouping, WithEverySideTakenTheClosestSideTakesTheNewcomer) {
    Monster& hero = Join(Player);
    // Fifteen characters, each an enemy of all the others: one side each fills the sixteen.
    std::vector<Monster*> loners;
    for (int i = 0; i < MaxSides - 1; ++i) loners.push_back(&Join(Militia));
    for (Monster* a : loners)
        for (Monster* b : loners) Attitudes().SetAttitude(a->Id().Value, b->Id().Value, Enemy);
    RebuildTeams();
    EXPECT_EQ(m_Sides->Count(), MaxSides);

    Monster& late = Join(Militia);
    for (Monster* b : loners) Attitudes().SetAttitude(late.Id().Value, b->Id().Value, Enemy);
    RebuildTeams();
    EXPECT_EQ(m_Sides->Count(), MaxSides);
    EXPECT_TRUE(late.HasSide());
    EXPECT_NE(late.SideIndex(), hero.SideIndex());
}

TEST_F(Regrouping, AttacksTurnTheVictimsGroupAgainstTheAttacker) {
    Monster& hero = Join(Player);
    Monster& guard = Join(Militia);
    Monster& mate = Join(Militia);
    Monster& loner = Join(Militia);
    int group = QuestGroups().NewGroup().Id;
    QuestGroups().Add(group, guard.Id().Value);
    QuestGroups().Add(group, mate.Id().Value);
    RebuildTeams();
    ASSERT_EQ(SideRelation(guard, hero), Neutral);

    // The single flag: only the one attacked turns.
    ReportAttackOnMonster(guard.Id().Value, hero.Id().Value, true);
    EXPECT_EQ(guard.AttitudeTo(Player), Enemy);
    EXPECT_EQ(mate.AttitudeTo(Player), None);
    EXPECT_EQ(SideRelation(guard, hero), Enemy);
    EXPECT_NE(SideRelation(mate, hero), Enemy);

    ReportAttackOnMonster(mate.Id().Value, hero.Id().Value, false);
    EXPECT_EQ(mate.AttitudeTo(Player), Enemy);
    EXPECT_EQ(loner.AttitudeTo(Player), None);

    // One stranger attacking another: their parties become enemies pair by pair.
    ReportAttackOnMonster(loner.Id().Value, guard.Id().Value, false);
    EXPECT_EQ(Attitudes().GetAttitude(loner.Id().Value, guard.Id().Value), Enemy);
    EXPECT_EQ(Attitudes().GetAttitude(loner.Id().Value, mate.Id().Value), Enemy);
    EXPECT_EQ(SideRelation(loner, guard), Enemy);

    // The player's people attacked: the attacker's group turns against the player.
    Monster& other = Join(Merc);
    int second = QuestGroups().NewGroup().Id;
    QuestGroups().Add(second, other.Id().Value);
    Monster& partner = Join(Merc);
    QuestGroups().Add(second, partner.Id().Value);
    ReportAttackOnMonster(hero.Id().Value, other.Id().Value, false);
    EXPECT_EQ(partner.AttitudeTo(Player), Enemy);
}

TEST_F(Regrouping, NothingChangesWithoutThePlayersPeople) {
    Monster& militia = Join(Militia);
    militia.SetAttitudeToSide(Player, Enemy);
    int before = militia.SideIndex();
    RebuildTeams();
    EXPECT_EQ(militia.SideIndex(), before);
    EXPECT_EQ(SpawnQuestGroupFromFile("ActorsINI\\..\\..\\Group.ini", 1005, 1, 1), -1);
}

// Guard places of the loaded sector spawn a quest group: the per cent of them, at least one, each
// making the character it names for the side code on its spot.
TEST_F(Regrouping, GuardPlacesOfTheLoadedSectorSpawnAGroup) {
    m_Folder.InstallGameFolder();
    ASSERT_FALSE(ScrambleFile(m_Folder.Write("ActorsINI/Guard.ini", R"(Position 0 0 0
        ActorFile "Merc" Name "Guard" HP 60 EN 60 Inventory 1 VARIANT END_VARIANT EndOfInventory)")));
    CreateStrategicWorld();
    StratSector* sector = StrategicWorld()->CreateSector("Farm");
    ASSERT_NE(sector, nullptr);
    CurrentLevel()->SetSectorIndex(sector->Id());
    for (int i = 0; i < 4; ++i) {
        GuardPlace place;
        place.Files.fill(std::string(GuardPlaceholder));
        place.Position = {static_cast<float>(2 * i - 4), 0, 3};
        place.Target = {static_cast<float>(2 * i - 4), 0, 8};  // facing +z
        if (i != 2) place.Files[1005 - 1001] = "Guard";
        place.Files[1006 - 1001] = "Guard";
        sector->GuardPlaces.push_back(place);
    }
    auto members = [](int id) {
        QuestGroup* group = QuestGroups().Find(id);
        return group ? static_cast<int>(group->Members.size()) : -1;
    };

    // Every place is chosen; the one that names nobody for the militia makes nobody.
    int all = SpawnQuestGroupAtSectorPoints(1005, 100);
    ASSERT_EQ(members(all), 3);
    int side = -1;
    for (std::int32_t id : QuestGroups().Find(all)->Members) {
        Monster* guard = FindMonsterById(MonsterId{id}, true);
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(guard->QuestSide(), Militia);
        EXPECT_FLOAT_EQ(guard->Position().Z, 3);
        EXPECT_NEAR(guard->Heading(), 0, 1e-5f);
        if (side < 0) side = guard->SideIndex();
        EXPECT_EQ(guard->SideIndex(), side);  // one new side for the group
    }
    EXPECT_EQ(members(SpawnQuestGroupAtSectorPoints(1006, 1)), 1);   // at least one place
    EXPECT_EQ(members(SpawnQuestGroupAtSectorPoints(1007, 50)), 0);  // an empty group
    EXPECT_EQ(SpawnQuestGroupAtSectorPoints(999, 50), -1);
    DeleteStrategicWorld();
}

}  // namespace
}  // namespace w9
