// The first fight of the campaign played by keys and clicks alone, from the main menu on: the
// menus, the difficulty box, the line-up and the questionnaire lead into the village; there the
// squad is selected, crouched and walked behind the sandbags, and each member in turn aims at a
// militiaman with a right click and fires with a left click until the north patrol lies dead (on
// the easy and the normal level), the patrol firing back. A hero who walks alone up to the patrol
// instead falls, and the game ends in the main menu. The pointer on a militiaman lays the sight of
// the way of aiming on him.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/screen_switch.h"
#include "control/controller/controller_host.h"
#include "control/controller/player_controller.h"
#include "control/hud/new_enemy_markers.h"
#include "control/screen_projection.h"
#include "core/math/vector.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "monster/stats/commentator.h"
#include "monster/world_facts.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/effect_world.h"
#include "support/harness.h"
#include "support/village_by_input.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

class VillageFightByInputTest : public VillageByInput {
protected:
    explicit VillageFightByInputTest(std::uint32_t seed = 7) : VillageByInput(seed) {}
};

// Each of a few games on the normal level, told apart by the seed of their chances.
class VillageFightByInputOnNormal : public VillageFightByInputTest,
                                    public testing::WithParamInterface<std::uint32_t> {
protected:
    VillageFightByInputOnNormal() : VillageFightByInputTest(GetParam()) {}
};

// A game on the easy level that the squad wins.
class VillageFightByInputOnEasy : public VillageFightByInputTest {
protected:
    VillageFightByInputOnEasy() : VillageFightByInputTest(3) {}
};

// The militiamen of the patrol who pulled a trigger in the fight.
int ShootersOf(const std::vector<Monster*>& patrol, std::string& shots) {
    int shooters = 0;
    for (const Monster* man : patrol) {
        int made = man->Stats().GetValue(StatisticCode::ShotsMade);
        shots += fmt::format(" {}:{}", man->Name(), made);
        shooters += made > 0;
    }
    return shooters;
}

// The first fight as the README advises it, on the easy level: the squad wins, and the patrol
// answers its fire.
TEST_F(VillageFightByInputOnEasy, TheSquadInCoverBeatsTheNorthPatrol) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
    EXPECT_EQ(BeginnerBonusKills(), 3) << "the easy level's help";
    std::vector<Monster*> north;
    ASSERT_NO_FATAL_FAILURE(FightFromCover(north));
    EXPECT_TRUE(Living(north).empty());
    EXPECT_TRUE(OnScreen(ScreenId::MainHud));
    std::string shots;
    EXPECT_GE(ShootersOf(north, shots), 2) << "shots of the patrol:" << shots;
}

TEST_P(VillageFightByInputOnNormal, TheSquadInCoverBeatsTheNorthPatrol) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(false));
    EXPECT_EQ(BeginnerBonusKills(), 1) << "the normal level's help";
    std::vector<Monster*> north;
    ASSERT_NO_FATAL_FAILURE(FightFromCover(north));
    EXPECT_TRUE(Living(north).empty());
    EXPECT_TRUE(OnScreen(ScreenId::MainHud));
    std::string shots;
    EXPECT_GE(ShootersOf(north, shots), 2) << "shots of the patrol:" << shots;
}

// Games that the squad wins: on the normal level, where the whole patrol turns to the squad's
// fire, the same play from cover wins some of the games (8, 11 and 12; not 0, 1, 3 or 7), and a
// rifle round in the head of a man who aims over the sandbags kills him.
INSTANTIATE_TEST_SUITE_P(Seeds, VillageFightByInputOnNormal, testing::Values(8u, 11u, 12u));

// A game in which the hero who walks up to the patrol alone falls, as he does on most seeds (2, 5
// and 6 among them; since the south sentry walks his round, not on 3).
class VillageWalkUpTest : public VillageFightByInputTest {
protected:
    VillageWalkUpTest() : VillageFightByInputTest(6) {}
};

TEST_F(VillageWalkUpTest, AHeroWhoWalksUpToThePatrolFallsAndTheGameEnds) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(false));
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    const MonsterId id = hero->Id();
    game.Press('1');
    game.RunFrames(2);
    ASSERT_EQ(MainSelectedCharacter(), hero);
    // Out over the fields south-east of the lane, alone, up to where the patrol sets out.
    Hold(VirtualKey::End, 3 * FramesPerSecond / 4);  // the view comes down over him
    Hold(VirtualKey::Left, 4 * FramesPerSecond);     // and east over the fields
    ASSERT_TRUE(ClickGround(34, 58));
    bool fell = false;
    for (int second = 0; second < 600 && !OnScreen(ScreenId::MainMenu); ++second) {
        PlayUnpaused(game, FramesPerSecond);
        const Monster* character = FindMonsterById(id);
        fell = fell || !character || character->IsDead() || character->IsIncapacitated();
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(OnScreen(ScreenId::MainMenu));
}

// Nobody can stand on the sandbags: a click on them sends the hero to their foot on his side, the
// west, where the squad takes cover.
TEST_F(VillageFightByInputTest, AClickOnTheSandbagsSendsTheHeroToTheirFootOnHisSide) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
    game.Press('1');
    game.RunFrames(2);
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    ASSERT_LT(hero->Position().X, 10.0f);
    Hold(VirtualKey::End, 3 * FramesPerSecond / 4);  // the view comes down over the sandbags
    ASSERT_GT(GroundAt(10.6f, 84).Y, GroundAt(9.6f, 84).Y + 0.3f) << "the top of the sandbags";
    ASSERT_TRUE(ClickGround(10.6f, 84));
    EXPECT_TRUE(hero->HasActions());
    PlayUnpaused(game, 10 * FramesPerSecond);
    EXPECT_GT(hero->Position().X, 9.0f);
    EXPECT_LT(hero->Position().X, 10.6f);
    EXPECT_NEAR(hero->Position().Z, 84.0f, 1.5f);
}

// Orders given while the game stands paused wait for it and are then carried out, with the pauses
// left to the game: Space pauses, all three are told to crouch and each is sent to his place
// behind the sandbags, and Space resumes. Nobody moves before that; afterwards every pause that
// the game raises by itself is lifted by Space, as a player does, and the three reach the bags
// crouched with nothing left to do.
TEST_F(VillageFightByInputTest, OrdersGivenInThePauseAreCarriedOutOnceItIsLifted) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    Hold(VirtualKey::End, 3 * FramesPerSecond / 4);  // the view comes down over the squad
    game.Press(' ');
    game.RunFrames(2);
    ASSERT_TRUE(IsGamePaused());

    std::vector<Vector3> before;
    for (Monster* member : party) before.push_back(member->Position());
    game.Press('0');
    game.RunFrames(2);
    game.Press('C');
    game.RunFrames(2);
    const char keys[] = {'1', '2', '3'};
    for (int i = 0; i < 3; ++i) {
        game.Press(keys[i]);
        game.RunFrames(1);
        ASSERT_TRUE(ClickGround(9.6f, 85.5f - 1.5f * float(i)));
    }
    game.RunFrames(FramesPerSecond);
    ASSERT_TRUE(IsGamePaused());
    for (std::size_t i = 0; i < party.size(); ++i) {
        SCOPED_TRACE(party[i]->Name());
        EXPECT_TRUE(party[i]->HasActions()) << "the orders wait for the game";
        EXPECT_EQ(party[i]->Position(), before[i]);
    }

    game.Press(' ');
    auto allThere = [&] {
        return std::all_of(party.begin(), party.end(), [](const Monster* member) {
            return !member->HasActions() && member->Position().X > 8.0f;
        });
    };
    for (int frame = 0; frame < 20 * FramesPerSecond && !allThere(); ++frame) {
        game.RunFrames(1);
        if (IsGamePaused()) game.Press(' ');
    }
    for (Monster* member : party) {
        SCOPED_TRACE(member->Name());
        EXPECT_FALSE(member->HasActions());
        EXPECT_EQ(member->CurrentPose(), Pose::Sit);
        EXPECT_GT(member->Position().X, 8.0f);
        EXPECT_LT(member->Position().X, 10.6f);
    }
}

// The pointer resting on a militiaman in view lays a sight on him: the hero's rifle comes loaded,
// so it is the sight of the chosen way of aiming (the rough aim of the start), a sequence of
// pictures that turns over his body.
TEST_F(VillageFightByInputTest, APointerOnAMilitiamanInViewLaysASightOnHim) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
    game.Press('1');
    game.RunFrames(2);
    Hold(VirtualKey::End, 3 * FramesPerSecond / 4);
    Hold(VirtualKey::Left, 4 * FramesPerSecond);  // east, over the fields of the patrol
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    Monster* enemy = nullptr;
    int x = 0, y = 0;
    // Within a minute a militiaman comes into view: the pointer rests on his body.
    auto sightOnEnemy = [&]() -> const BillboardParticle* {
        for (int second = 0; second < 60; ++second) {
            enemy = NearestEnemyInView(*hero, x, y);
            if (enemy && ProjectToScreen(enemy->ModelBoxCentre(), x, y)) {
                game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
                game.RunFrames(3);
                const PlayerController* controller = FindPlayerController();
                EffectWorld* world = CurrentEffectWorld();
                if (controller && world && controller->Mode() == ControllerMode::Attack) {
                    auto* marker =
                        world->ResolveAs<ParticleEffect>(controller->Params().Target.Marker);
                    return marker ? &marker->Particle() : nullptr;
                }
            }
            RestPointer();
            PlayUnpaused(game, FramesPerSecond);
        }
        return nullptr;
    };

    ASSERT_TRUE(hero->CanFireHeldWeapon(false));
    const BillboardParticle* sight = sightOnEnemy();
    ASSERT_NE(sight, nullptr) << "no militiaman came into view under the pointer";
    EXPECT_EQ(hero->CursorAimingType, FireMode::RoughFire);
    EXPECT_EQ(sight->Textures.size(), 18u);
    EXPECT_LT(Length(sight->Position - enemy->ModelBoxCentre()), 1.0f);
}

// A click on the tag of a militiaman in sight, up the right edge, turns the camera to him and
// gives no order: the squad stays where it is. So does a click that comes while the camera moves
// (the pointer is looked at only when it rests), one in the frame the pointer reaches the tag,
// and a double click.
TEST_F(VillageFightByInputTest, AClickOnAnEnemysTagGivesNoOrder) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
    game.Press('0');  // all three, as a player has them after sending them to cover
    game.RunFrames(2);
    int x = -1, y = -1;
    for (int second = 0; second < 60 && x < 0; ++second) {
        PlayUnpaused(game, FramesPerSecond);
        for (int ty = 0; ty < game.App().ScreenHeight() && x < 0; ty += 4) {
            for (int tx = game.App().ScreenWidth() - 1; tx > game.App().ScreenWidth() / 2;
                 tx -= 4) {
                if (NewEnemyMarkerAt(tx, ty)) {
                    x = tx - 8, y = ty + 6;  // well inside the tag
                    break;
                }
            }
        }
    }
    ASSERT_GE(x, 0) << "no militiaman came into sight";
    ASSERT_NE(NewEnemyMarkerAt(x, y), nullptr);
    FindPause()->SwitchAllOff();
    auto pointAtTag = [&] {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
    };
    auto doubleClick = [&] {
        pointAtTag();
        game.Click(x, y);
        game.Events().Push(MouseEvent{MouseMessage::LeftDouble, x, y});
        game.Events().Push(MouseEvent{MouseMessage::LeftUp, x, y});
    };
    auto whileTheCameraMoves = [&] {
        game.Events().Push(KeyDown{VirtualKey::Left});
        game.RunFrames(5);
        pointAtTag();
        game.Click(x, y);
        game.RunFrames(2);
        game.Events().Push(KeyUp{VirtualKey::Left});
    };
    const std::pair<const char*, std::function<void()>> clicks[] = {
        {"a click on the tag", [&] { pointAtTag(), game.Click(x, y); }},
        {"a click as the pointer reaches it", [&] { game.Click(x, y); }},
        {"a double click", doubleClick},
        {"a click while the camera moves", whileTheCameraMoves},
    };
    for (const auto& [way, click] : clicks) {
        RestPointer();
        for (Monster* member : PlayerParty()) member->CancelActions(CancelScope::All);
        click();
        game.RunFrames(3);
        for (Monster* member : PlayerParty())
            EXPECT_FALSE(member->HasActions()) << way << ": " << member->Name();
        // The camera's turn to the militiaman is over before the next click.
        RestPointer();
        game.RunFrames(2 * FramesPerSecond);
        ASSERT_NE(NewEnemyMarkerAt(x, y), nullptr) << "the militiaman went out of sight";
    }
}

}  // namespace
}  // namespace w9
