// A campaign started on the baked starter data: the hero comes armed, the two companions join the
// party, and the village's patrols come into the level with the start of the game, stand against
// the player's side and walk their rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/application.h"
#include "app/screen_switch.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/base/installed.h"
#include "core/files/game_path.h"
#include "core/files/text_stream.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/character_creation.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class CampaignVillageTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    // The names of the item types a character carries, in its hands and pockets.
    static std::vector<std::string> Kit(const Monster& character) {
        std::vector<std::string> kit;
        if (!character.Inventory()) return kit;
        for (const Pocket& pocket : character.Inventory()->Pockets()) {
            for (const PlacedItem& placed : pocket.Items()) kit.push_back(placed.Held->Type().Name);
        }
        return kit;
    }

    static Monster* PlayerCharacter(const std::string& name) {
        for (int id : PlayerSideCharacters()) {
            Monster* character = FindMonsterById(MonsterId{id});
            if (character && character->Name() == name) return character;
        }
        return nullptr;
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(CampaignVillageTest, TheHeroIsArmedAndTheCompanionsJoinWithTheirWeapons) {
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    const Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->Type().Name, "AR-7 Rifle");
    EXPECT_EQ(rifle->GetRounds(), 30);
    std::vector<std::string> kit = Kit(*hero);
    EXPECT_EQ(std::count(kit.begin(), kit.end(), "AR-7 Magazine"), 2);

    // Hero and companions are the player's three, in one squad of the strategic world.
    EXPECT_EQ(PlayerSideCharacters().size(), 3u);
    struct Companion {
        const char* Name;
        const char* Weapon;
        int Rounds;
    };
    for (Companion companion : {Companion{"Ivo Brandt", "AR-7 Carbine", 30},
                                Companion{"Maren Solberg", "P-9 Pistol", 15}}) {
        SCOPED_TRACE(companion.Name);
        Monster* character = PlayerCharacter(companion.Name);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->SideIndex(), hero->SideIndex());
        ASSERT_NE(character->ItemInHand(), nullptr);
        EXPECT_EQ(character->ItemInHand()->Type().Name, companion.Weapon);
        EXPECT_EQ(character->ItemInHand()->GetRounds(), companion.Rounds);
        StratSquad* squad = FindStratSquadOf(character->Id().Value);
        ASSERT_NE(squad, nullptr);
        EXPECT_TRUE(squad->HasMember(hero->Id().Value));
    }
    EXPECT_EQ(Quests().Party().Members().size(), 2u);
}

// Character creation writes a hero without a kit; the campaign's start hands him a rifle and
// magazines, and the rifle comes loaded.
TEST(CampaignCreatedHeroTest, TheHeroFromCharacterCreationIsGivenALoadedRifle) {
    GameHarness game{BakedGameOptions()};
    ASSERT_TRUE(game.Start());
    CandidateRecord candidate;
    candidate.Name = "Ardan";
    candidate.Images = "Rook";
    candidate.ActorFile = "Merc";
    candidate.Skills.fill(50);
    MainActorRecord record;
    record.SetFromCandidate(candidate, "Hawk");
    {
        TextStream out{GamePath("ActorsINI\\main.ini"), true};
        WriteMainActorFile(out, record, "Village");
        ASSERT_FALSE(out.Close());
    }
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    const Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->Type().Name, "AR-7 Rifle");
    EXPECT_EQ(rifle->GetRounds(), 30);
}

// A character that starts below the ground can neither take a pose nor walk off: every patrol
// member starts on the ground under its feet.
TEST_F(CampaignVillageTest, ThePatrolsStartOnTheGround) {
    constexpr std::uint32_t GroundMask = 0x409F;  // the mask characters find their floor with
    const Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    std::vector<Monster*> hostile = LivingEnemiesOfPlayer();
    ASSERT_EQ(hostile.size(), 8u);
    for (Monster* enemy : hostile) {
        SCOPED_TRACE(enemy->Name());
        Vector3 at = enemy->Position();
        TraceResult hit;
        ASSERT_TRUE(level->TraceSegment(at + Vector3{0, 50, 0}, at - Vector3{0, 50, 0}, GroundMask,
                                        0, hit));
        EXPECT_NEAR(at.Y, hit.Point.Y, 0.05f);
    }
}

// A newcomer needs time to read the screen: the north patrol sets out away from the lane where the
// squad comes in, and for half a minute nobody of it sets eyes on the squad, nor fires at it.
TEST_F(CampaignVillageTest, ASquadLeftWhereItComesInIsLeftAloneForHalfAMinute) {
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    std::vector<Monster*> patrol = NorthPatrol();
    ASSERT_EQ(patrol.size(), 4u);
    std::vector<float> health;
    for (Monster* member : party) health.push_back(member->Body().Health);
    for (int second = 0; second < 30; ++second) {
        PlayUnpaused(game, 60);
        for (Monster* enemy : patrol)
            for (Monster* member : party)
                ASSERT_FALSE(enemy->SeesCharacter(*member))
                    << enemy->Name() << " sees " << member->Name() << " at " << second << " s";
    }
    for (std::size_t i = 0; i < party.size(); ++i)
        EXPECT_EQ(party[i]->Body().Health, health[i]) << party[i]->Name();
}

TEST_F(CampaignVillageTest, TheVillagePatrolsStandAgainstThePlayer) {
    std::vector<Monster*> hostile = LivingEnemiesOfPlayer();
    ASSERT_EQ(hostile.size(), 8u);
    std::set<std::string> names;
    for (Monster* enemy : hostile) {
        names.insert(enemy->Name());
        EXPECT_EQ(enemy->QuestSide(), GlobalSide(1005));
        EXPECT_EQ(enemy->SideType(), 1);
        EXPECT_NE(enemy->SideIndex(), LocalSideIndex());
        // Hostility runs both ways.
        EXPECT_EQ(RelationBetweenSides(enemy->SideIndex(), LocalSideIndex()), Relation::Enemy);
    }
    EXPECT_TRUE(names.contains("Sgt. Havel Roos"));
    EXPECT_EQ(CountEnemiesOfLocalSide(), 8);

    // Two quest groups of four, one for each patrol file.
    int groupsOfFour = 0;
    for (const QuestGroup& group : QuestGroups().Groups())
        groupsOfFour += group.Members.size() == 4;
    EXPECT_EQ(groupsOfFour, 2);

    // The two patrols of one militia regard each other alike: they share one side.
    EXPECT_EQ(hostile.front()->SideIndex(), hostile.back()->SideIndex());

    // The fight goes on for a while without the sides coming apart.
    game.RunFrames(120);
    EXPECT_GE(LivingEnemiesOfPlayer().size(), 1u);
    EXPECT_TRUE(FirstLocalSideMember().IsValid());
}

TEST_F(CampaignVillageTest, ASecondCampaignMeetsTheSamePatrolsAndNoMore) {
    std::size_t characters = Characters()->Count();
    FindGameMode()->SetType(GameType::Campaign);
    game.App().PostNewGame();
    game.RunFrames(3);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(LivingEnemiesOfPlayer().size(), 8u);
    EXPECT_EQ(Characters()->Count(), characters);
    EXPECT_EQ(QuestGroups().Groups().size(), 2u);
}

TEST_F(CampaignVillageTest, APatrolThatDiesToTheLastManIsGone) {
    ASSERT_EQ(QuestGroups().Groups().size(), 2u);
    QuestGroup north = QuestGroups().Groups().back();  // the first made lies last
    ASSERT_EQ(north.Members.size(), 4u);
    for (std::int32_t member : north.Members) {
        Monster* character = FindMonsterById(MonsterId{member});
        ASSERT_NE(character, nullptr);
        character->RequestDeath();
    }
    game.RunFrames(5);
    EXPECT_EQ(QuestGroups().Find(north.Id), nullptr);
    EXPECT_EQ(QuestGroups().Groups().size(), 1u);
    EXPECT_EQ(LivingEnemiesOfPlayer().size(), 4u);
}

// The main character falls: the first of the party left takes over the main selection, and a
// companion highlighted beside it stays highlighted.
TEST_F(CampaignVillageTest, WhenTheMainCharacterDiesTheFirstLeftTakesOverAndTheOthersStaySelected) {
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    Monster* ivo = PlayerCharacter("Ivo Brandt");
    Monster* maren = PlayerCharacter("Maren Solberg");
    ASSERT_TRUE(ivo && maren);
    ivo->ApplySelectionHighlight(false);
    maren->ApplySelectionHighlight(false);
    hero->RequestDeath();
    game.RunFrames(2);
    ASSERT_TRUE(hero->IsDead());
    Monster* next = MainSelectedCharacter();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Id(), FirstLocalSideMember());
    EXPECT_TRUE(ivo->Selected());
    EXPECT_TRUE(maren->Selected());
    EXPECT_FALSE(hero->Selected());
}

// The hero's fall is seen before the game ends: the quest notices his death within a second and
// ends the game two seconds of game time later, so the tactical screen stays for two seconds and
// is gone after three (60 frames a second).
TEST_F(CampaignVillageTest, TheHerosFallIsSeenBeforeTheGameEnds) {
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    hero->RequestDeath();
    int frames = 0;
    for (; frames < 10 * 60 && FindGameMode()->Screen() == ScreenId::MainHud; ++frames)
        PlayUnpaused(game, 1);
    EXPECT_GE(frames, 2 * 60 - 2);
    EXPECT_LE(frames, 3 * 60 + 2);
    EXPECT_EQ(game.App().EndKind(), EndOfGame::HeroDeath);
}

// An enemy that no one of the player's side sees is hidden: no framing that needs its model
// passes, and the camera still goes to look at it, from close behind and above.
TEST_F(CampaignVillageTest, TheCameraGoesToAHiddenEnemyFromCloseBehindAndAbove) {
    Monster* enemy = nullptr;
    for (Monster* candidate : LivingEnemiesOfPlayer())
        if (!candidate->VisibleToSide(LocalSideIndex())) enemy = candidate;
    ASSERT_NE(enemy, nullptr);
    enemy->ChooseCameraView();
    ASSERT_TRUE(CameraPathRunning());
    for (int i = 0; i < 1000 && !AdvanceCameraPath(0.05f); ++i) {
    }
    const float yaw = enemy->Heading();
    const Vector3 expected =
        enemy->Position() + Vector3{0, 6, 0} - Vector3{-std::sin(yaw), 0, std::cos(yaw)} * 6.0f;
    Camera* camera = FindCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->Position().X, expected.X, 0.5f);
    EXPECT_NEAR(camera->Position().Y, expected.Y, 0.5f);
    EXPECT_NEAR(camera->Position().Z, expected.Z, 0.5f);
}

// Wherever the camera stands, from close by or from high above, showing a mercenary flies it to a
// view of him at a slant, never straight down onto his helmet.
TEST_F(CampaignVillageTest, ShowingAMercenaryLooksAtHimAtASlant) {
    Camera* camera = FindCamera();
    ASSERT_NE(camera, nullptr);
    for (const Vector3& offset : {Vector3{0, 6, -10}, Vector3{15, 25, 15}, Vector3{-5, 40, 0}}) {
        for (int id : PlayerSideCharacters()) {
            Monster* member = FindMonsterById(MonsterId{id});
            ASSERT_NE(member, nullptr);
            camera->SetPosition(member->Position() + offset, true);
            camera->SetAngles({-0.8f, 0.5f, 0});
            member->CentreCameraOn();
            for (int i = 0; i < 1000 && !AdvanceCameraPath(0.05f); ++i) {
            }
            EXPECT_GT(camera->Angles().Pitch, -1.2f) << member->Name() << " from " << offset.Y;
            EXPECT_TRUE(member->IsInCameraView()) << member->Name() << " from " << offset.Y;
        }
    }
}

// The hero's orders planned under the hard pause are walked through at once, then confirmed: the
// hero is back where it stood, the pauses are as they were, and once the game runs again the hero
// walks the planned way.
TEST_F(CampaignVillageTest, PlannedOrdersAreTriedOutThenWalkedForReal) {
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    PauseState& pause = *FindPause();
    game.RunFrames(5);
    const int flags = pause.FlagsWord();
    const Vector3 start = hero->Position();
    hero->RequestControl();
    ASSERT_TRUE(IsSelectedControlled());
    EXPECT_TRUE(pause.HardPause());

    Vector3 goal;
    bool planned = false;
    for (Vector3 step :
         {Vector3{3, 0, 0}, Vector3{-3, 0, 0}, Vector3{0, 0, 3}, Vector3{0, 0, -3}}) {
        goal = start + step;
        if ((planned = hero->AppendMoveTo(goal, 0, 0))) break;
    }
    ASSERT_TRUE(planned);
    game.RunFrames(2);
    EXPECT_LT(VectorDistance(hero->Position(), goal), 0.5f);
    EXPECT_FALSE(hero->HasActions());

    hero->LeaveControl();
    EXPECT_FALSE(IsSelectedControlled());
    EXPECT_EQ(pause.FlagsWord(), flags);
    EXPECT_LT(VectorDistance(hero->Position(), start), 0.01f);
    ASSERT_TRUE(hero->HasActions());
    EXPECT_TRUE(hero->HasPlanMarker());
    for (int second = 0; second < 10 && VectorDistance(hero->Position(), goal) > 0.5f; ++second) {
        pause.SwitchAllOff();
        game.RunFrames(30);
    }
    EXPECT_LT(VectorDistance(hero->Position(), goal), 0.5f);
}

}  // namespace
}  // namespace w9
