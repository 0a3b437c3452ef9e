// Whether the player's own character still lives, and what the start of a new game day clears.
#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "strategy/strategic_time.h"
#include "support/quest_records.h"

namespace w9::test {
namespace {

class HeroTest : public ::testing::Test {
protected:
    test::QuestRecords m_QuestRecords;  // which hear that a day passed
    ~HeroTest() override { FreeSectorActorList(); }

    // The next character made, listed in the roster under its id.
    Monster& Listed() {
        Monster& character = m_Registry->Create({}, "Merc", true);
        SectorActorEntry entry;
        entry.Id = character.Id();
        SectorActors().Add(std::move(entry));
        return character;
    }

    Installed<SectorRoster> m_Roster;  // before the characters, as in the world
    Installed<MonsterRegistry> m_Registry;
};

TEST_F(HeroTest, TheHeroLivesOnlyWhileTheRosterHoldsCharacterZeroWithHealthLeft) {
    EXPECT_FALSE(IsHeroAlive());  // nobody listed

    m_Registry->SetNextId(MonsterId(3));
    Listed();
    EXPECT_FALSE(IsHeroAlive());  // a companion, but not the hero

    m_Registry->SetNextId(MonsterId(0));
    Monster& hero = Listed();
    ASSERT_EQ(hero.Id(), MonsterId(0));
    hero.Body().Health = 0.5f;
    EXPECT_TRUE(IsHeroAlive());
    hero.Body().Health = 0;
    EXPECT_FALSE(IsHeroAlive());

    // The entry stays when its character is gone.
    hero.Body().Health = 80;
    m_Registry->RequestDelete(hero.Id());
    m_Registry->DeleteRequested();
    ASSERT_NE(SectorActors().Find(MonsterId(0)), nullptr);
    EXPECT_FALSE(IsHeroAlive());
}

TEST_F(HeroTest, ANewDayClearsTheDailySkillProgressOfEveryListedCharacter) {
    Monster& first = Listed();
    Monster& second = Listed();
    Monster& stranger = m_Registry->Create({}, "Merc", true);
    for (Monster* character : {&first, &second, &stranger}) {
        character->Skills().ProgressThisDay[0] = 4;
        character->Skills().ProgressThisDay[SkillCount - 1] = 2;
    }
    OnDayPassed();
    for (Monster* character : {&first, &second})
        for (int progress : character->Skills().ProgressThisDay) EXPECT_EQ(progress, 0);
    EXPECT_EQ(stranger.Skills().ProgressThisDay[0], 4);  // not in the roster
}

}  // namespace
}  // namespace w9::test
