// Squads of the computer sides that stand in the sector of the level come in as soldiers when
// the quest program asks, keep to the level's limit of fighting characters, take the attitudes
// the program gives them and turn deaths into losses of the squad on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/attitude_list.h"
#include "quest/game_functions.h"
#include "quest/quest_events.h"
#include "quest/quest_state.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/squads_in_level.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_world.h"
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
        ASSERT_NE(soldier->Model(), nullptr);
        EXPECT_FALSE(soldier->Model()->Visible) << "unseen until sighted";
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

// The dead lie on the sector panel in pictures of their own figures: the patrol's soldiers in
// theirs, the hero in his, and a figure that has none in the common marker.
TEST_F(StrategicSquadsTest, TheFallenLieOnTheMapInPicturesOfTheirOwnFigures) {
    StratAISquad& squad = SquadHere(2);
    Call(BringSquads, Militia);
    std::vector<Monster*> soldiers = Soldiers(squad);
    ASSERT_EQ(soldiers.size(), 2u);
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    const TextureResource* soldier = soldiers[0]->CorpsePicture();
    ASSERT_NE(soldier, nullptr) << soldiers[0]->ModelName();
    EXPECT_EQ(soldiers[1]->CorpsePicture(), soldier) << "one picture for one figure";
    ASSERT_NE(hero->CorpsePicture(), nullptr) << hero->ModelName();
    EXPECT_NE(hero->CorpsePicture(), soldier);
    Monster& marker = Characters()->Create(Vector3{}, "voprosik", true);
    EXPECT_EQ(marker.CorpsePicture(), nullptr);
}

// A squad joining soldiers of its side in the level takes the side's part as the player's man
// sees its newest soldier there: once he counts that one an enemy, the newcomers are enemies of
// the player's people too.
TEST_F(StrategicSquadsTest, NewcomersTakeThePartOfTheirSidesNewestSoldierInTheLevel) {
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    Call(SquadsNeutralToPlayer, Militia);
    StratAISquad& first = SquadHere(2);
    Call(BringSquads, Militia);
    std::vector<Monster*> there = Soldiers(first);
    ASSERT_EQ(there.size(), 2u);
    Attitudes().SetAttitude(hero->Id().Value, there.front()->Id().Value, Relation::Neutral);
    Attitudes().SetAttitude(hero->Id().Value, there.back()->Id().Value, Relation::Enemy);

    StratAISquad& second = SquadHere(2);
    ASSERT_TRUE(BringSquadIntoLevel(second, false, 1, true));
    std::vector<Monster*> newcomers = Soldiers(second);
    ASSERT_EQ(newcomers.size(), 2u);
    for (Monster* soldier : newcomers) {
        EXPECT_EQ(soldier->AttitudeTo(GlobalSide::Player), Relation::Enemy);
    }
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

// The quest events posted while held.
std::vector<std::string> HeldEvents() {
    const auto& queued = Quests().QueuedEvents();
    return {queued.begin(), queued.end()};
}

bool Heard(const std::vector<std::string>& events, const std::string& text) {
    return std::find(events.begin(), events.end(), text) != events.end();
}

TEST_F(StrategicSquadsTest, AHostileSquadReachingTheSectorComesInByAnExitAndIsAnnounced) {
    StratSector* sector = StrategicWorld()->Sector(CurrentLevel()->SectorIndex());
    ASSERT_NE(sector, nullptr);
    ASSERT_FALSE(sector->ExitPoints.empty());
    std::vector<int> prompts;
    SetStrategicPromptHandler([&](const StrategicPrompt& prompt) {
        prompts.push_back(prompt.TextId);
        return true;
    });
    StratAISquad& squad = SquadHere(8);
    squad.AttackedByPlayer = true;  // hostile, and so it comes in whatever its order
    squad.X = sector->X + 50;
    squad.Y = sector->Y;

    Quests().HoldQuestEvents();
    ASSERT_TRUE(EnterLoadedSector(squad));
    std::vector<std::string> events = HeldEvents();
    Quests().FlushQuestEvents();
    EXPECT_TRUE(Heard(events, "Militia patrol entered to " + sector->Name));
    EXPECT_EQ(prompts, std::vector<int>{502}) << "the enemy strikes first";
    EXPECT_FALSE(EnterLoadedSector(squad)) << "a squad in the level is not made twice";

    std::vector<Monster*> soldiers = Soldiers(squad);
    ASSERT_EQ(soldiers.size(), 8u) << "one soldier for every member, more than six too";
    const int group = soldiers[0]->AssignedToGroup();
    EXPECT_NE(group, -1);
    // Around the exit's middle, not at the sector's entry place.
    const ExitPoint* exit =
        FindNearestExitPoint(*sector, EntryPointFrom(*sector, {squad.X, squad.Y}), false);
    ASSERT_NE(exit, nullptr);
    std::vector<std::string> models;
    for (Monster* soldier : soldiers) {
        models.push_back(soldier->ModelName());
        EXPECT_EQ(soldier->AssignedToGroup(), group) << "one AI group";
        Vector3 offset = soldier->Position() - ExitCentre(*exit);
        EXPECT_LE(Length(Vector3{offset.X, 0, offset.Z}), 40.5f);
    }

    for (const std::string& model : models) {
        EXPECT_TRUE(model == "monsters\\soldier" || model == "monsters\\trooper") << model;
    }
    EXPECT_TRUE(std::find(models.begin(), models.end(), "monsters\\trooper") != models.end())
        << "eight soldiers in the two models of the soldiers' list";

    // The player fights the squad: the quests hear it once.
    const int id = squad.Id;
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    squad.AttackedByPlayer = false;
    Quests().HoldQuestEvents();
    ReportAttackOnMonster(soldiers[1]->Id().Value, hero->Id().Value, true);
    ReportAttackOnMonster(hero->Id().Value, soldiers[2]->Id().Value, true);
    events = HeldEvents();
    Quests().FlushQuestEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Combat with squad started 1005"), 1);
    EXPECT_TRUE(FindSquadRecord(squad.Side, id)->CombatMode);
    EXPECT_TRUE(squad.AttackedByPlayer);
    EXPECT_EQ(Quests().Variables().CombatSquadId, id);

    // Each death is a loss on the map, and the last one ends the squad.
    soldiers[0]->RequestDeath();
    PlayUnpaused(game, 2);
    EXPECT_EQ(squad.Strength, 7);
    std::vector<Monster*> rest = Soldiers(squad);
    for (std::size_t i = 1; i < rest.size(); ++i) rest[i]->RequestDeath();
    PlayUnpaused(game, 2);
    ASSERT_EQ(squad.Strength, 1);
    // A death flushes the held events, so the last one is told to the record alone.
    Quests().HoldQuestEvents();
    OnSquadMemberDied(rest[0]->Id().Value, true);
    events = HeldEvents();
    Quests().FlushQuestEvents();
    EXPECT_TRUE(Heard(events, "Squad " + std::to_string(id) + " destroyed"));
    SetStrategicPromptHandler({});
}

TEST_F(StrategicSquadsTest, SyncingBringsSquadsInTrimsTheirLossesAndLetsTheGoneOnesGo) {
    const int sector = CurrentLevel()->SectorIndex();
    StratAISquad& staying = SquadHere(4);
    StratAISquad& leaving = SquadHere(3);
    SyncSquadsWithLevel(false, false);
    ASSERT_EQ(Soldiers(staying).size(), 4u);
    ASSERT_EQ(Soldiers(leaving).size(), 3u);
    EXPECT_EQ(staying.State, 3);

    // The squad lost two members on the map; the other walked off to another sector.
    staying.Strength = 2;
    leaving.SectorId = sector + 1;
    std::vector<Monster*> third = Soldiers(leaving);
    SyncSquadsWithLevel(false, false);
    PlayUnpaused(game, 2);
    EXPECT_EQ(Soldiers(staying).size(), 2u);
    EXPECT_EQ(staying.Strength, 2) << "the soldiers trimmed were lost already";
    EXPECT_EQ(Soldiers(leaving).size(), 3u) << "without bringAll the gone squad stays";
    SyncSquadsWithLevel(true, false);
    EXPECT_EQ(FindSquadRecord(leaving.Side, leaving.Id), nullptr);
    EXPECT_EQ(leaving.SectorId, -1);
    EXPECT_EQ(leaving.State, 2);
    EXPECT_EQ(leaving.Strength, 3) << "leaving costs no members";
    EXPECT_EQ(Soldiers(staying).size(), 2u) << "one that lists exactly its strength is kept";
}

}  // namespace
}  // namespace w9
