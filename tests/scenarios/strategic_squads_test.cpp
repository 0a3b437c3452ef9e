// Squads of the computer sides that stand in the sector of the level come in as soldiers when
// the quest program asks, keep to the level's limit of fighting characters, take the attitudes
// the program gives them and turn deaths into losses of the squad on the map.
#include <gtest/gtest.h>

#include <vector>

#include "app/application.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/attitude_list.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"
#include "strategy/ai_manager.h"
#include "strategy/squads_in_level.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int Militia = 1005;
constexpr int BringSquads = 67;
constexpr int SquadsEnemyOfPlayer = 68;
constexpr int SquadsNeutralToPlayer = 184;

class StrategicSquadsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        ASSERT_NE(StrategicAi(), nullptr);
    }

    StratAISquad& SquadHere(int strength) {
        StratSide* side = StrategicAi()->SideByCode(Militia);
        StratAISquad& squad = side->AddSquad(0, 0, strength);
        squad.SectorId = CurrentLevel()->SectorIndex();
        return squad;
    }

    void Call(int code, int argument) {
        std::vector<ScriptValue> values{ScriptValue(argument)};
        ScriptValue result;
        UserFunc(Quests(), code, ScriptArguments(values), result);
    }

    static std::vector<Monster*> Soldiers(const StratAISquad& squad) {
        std::vector<Monster*> soldiers;
        if (const LevelSquadRecord* record = FindSquadRecord(squad.Side, squad.Id)) {
            for (int id : record->Members) {
                if (Monster* soldier = FindMonsterById(MonsterId{id})) soldiers.push_back(soldier);
            }
        }
        return soldiers;
    }

    static int FightingCharacters() {
        int count = 0;
        for (Monster* character : CharactersInSideOrder())
            if (character->SideType() == FightingSideType) ++count;
        return count;
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(StrategicSquadsTest, ASquadInTheSectorComesInOnceAsSoldiersOfItsSide) {
    StratAISquad& squad = SquadHere(3);
    std::size_t before = Characters()->Count();
    Call(BringSquads, Militia);

    std::vector<Monster*> soldiers = Soldiers(squad);
    ASSERT_EQ(soldiers.size(), 3u);
    EXPECT_EQ(Characters()->Count(), before + 3);
    EXPECT_EQ(squad.State, 3);
    for (Monster* soldier : soldiers) {
        EXPECT_EQ(static_cast<int>(soldier->QuestSide()), Militia);
        EXPECT_NE(soldier->AssignedToGroup(), -1) << "the squad is one AI group";
        EXPECT_GT(soldier->Body().MaxHealth, 0);
        EXPECT_NE(soldier->ItemInHand(), nullptr) << "the kit's rifle";
    }

    Call(BringSquads, Militia);
    EXPECT_EQ(Characters()->Count(), before + 3) << "a squad in the level is not made twice";

    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    Call(SquadsEnemyOfPlayer, Militia);
    for (Monster* soldier : soldiers) {
        EXPECT_EQ(Attitudes().GetAttitude(soldier->Id().Value, hero->Id().Value), Relation::Enemy);
    }
    Call(SquadsNeutralToPlayer, 1006);  // another side's code touches none of them
    Call(SquadsNeutralToPlayer, Militia);
    for (Monster* soldier : soldiers) {
        EXPECT_EQ(Attitudes().GetAttitude(soldier->Id().Value, hero->Id().Value),
                  Relation::Neutral);
    }

    // A soldier's death is a loss of the squad; the last one's takes the squad out of the level.
    soldiers[0]->RequestDeath();
    PlayUnpaused(game, 2);  // the sight of the soldiers pauses the game
    EXPECT_EQ(squad.Strength, 2);
    EXPECT_EQ(Soldiers(squad).size(), 2u);
    for (Monster* soldier : Soldiers(squad)) soldier->RequestDeath();
    // With no strength left the squad leaves the map too, so only its side and id are kept.
    int side = squad.Side;
    int id = squad.Id;
    PlayUnpaused(game, 2);
    EXPECT_EQ(FindSquadRecord(side, id), nullptr);
    EXPECT_EQ(StrategicAi()->SideByCode(Militia)->FindSquad(id), nullptr) << "no strength is left";
}

TEST_F(StrategicSquadsTest, ALargeSquadWaitsForRoomUnlessThePlayerAttackedIt) {
    StratAISquad& first = SquadHere(6);
    Call(BringSquads, Militia);
    ASSERT_EQ(Soldiers(first).size(), 6u);

    // One soldier too many for the level, and the side has six in it already.
    StratAISquad& second = SquadHere(std::max(1, 31 - FightingCharacters()));
    Call(BringSquads, Militia);
    EXPECT_EQ(FindSquadRecord(second.Side, second.Id), nullptr);

    second.AttackedByPlayer = true;
    Call(BringSquads, Militia);
    EXPECT_EQ(static_cast<int>(Soldiers(second).size()), second.Strength);
}

}  // namespace
}  // namespace w9
