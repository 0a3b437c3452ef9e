// The first fight of the campaign as a player fights it, by the orders a player gives: on the easy
// level the squad crouches, walks into the cover of the sandbags at the head of the north lane and
// fires aimed shots at every militiaman it sees, and beats the north patrol; on the normal level a
// squad that stands and fires in the open field in front of that patrol falls.
#include <gtest/gtest.h>

#include <vector>

#include "ai/actiongraph/reload_step.h"
#include "app/application.h"
#include "core/math/vector.h"
#include "monster/monster.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr int EasyLevel = 0;
constexpr int NormalLevel = 1;
constexpr int AimedFire = 3;
constexpr int FramesPerSecond = 60;

// The north patrol walks the fields north of the road; the south patrol keeps to the south road.
std::vector<Monster*> LivingNorthPatrol() {
    std::vector<Monster*> north;
    for (Monster* enemy : LivingEnemiesOfPlayer())
        if (enemy->Position().Z > 20) north.push_back(enemy);
    return north;
}

Monster* NearestSeenEnemy(const Monster& member) {
    Monster* nearest = nullptr;
    float best = 0;
    for (Monster* enemy : LivingEnemiesOfPlayer()) {
        if (!member.SeesCharacter(*enemy)) continue;
        float distance = Length(enemy->Position() - member.Position());
        if (!nearest || distance < best) {
            nearest = enemy;
            best = distance;
        }
    }
    return nearest;
}

// What the player orders a member who has finished his last order: into his place, crouched
// (when in cover), a loaded weapon, then an aimed shot at the nearest enemy in sight.
void GiveNextOrder(Monster& member, const Vector3& place, bool crouch = true) {
    if (member.IsDead() || member.HasActions()) return;
    if (Length(member.Position() - place) > 1.0f) {
        member.AppendMoveTo(place, int(MoveMode::Walk), 0);
    } else if (crouch && member.CurrentPose() == Pose::Stand) {
        member.QueueSetPose(Pose::Sit, MoveMode::Walk, false);
    } else if (!member.CanFireHeldWeapon(false)) {
        TryReloadWeapon(member);
    } else if (Monster* enemy = NearestSeenEnemy(member)) {
        Vector3 point = enemy->ModelBoxCentre();
        member.QueueFireAction(enemy, point, true, false, false);
    }
}

TEST(CoverFightTest, OnTheEasyLevelACrouchedSquadBehindTheSandbagsBeatsTheNorthPatrol) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, EasyLevel));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    ASSERT_EQ(LivingNorthPatrol().size(), 4u);
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    // The level chosen for this campaign, not the stored one, sets how long the help lasts.
    EXPECT_EQ(BeginnerBonusKills(), 3);

    // The sandbags run from (10.6, 81) to (10.6, 87); each member has his place behind them.
    std::vector<Vector3> places;
    for (std::size_t i = 0; i < party.size(); ++i) {
        places.push_back(GroundAt(9.9f, 82.5f + 1.5f * float(i)));
        party[i]->CursorAimingType = AimedFire;
        party[i]->QueueSetPose(Pose::Sit, MoveMode::Walk, false);  // down before anything else
    }
    for (int quarter = 0; quarter < 4 * 120 && !LivingNorthPatrol().empty(); ++quarter) {
        PlayUnpaused(game, FramesPerSecond / 4);
        ASSERT_TRUE(game.App().Running());
        ASSERT_FALSE(hero->IsDead()) << "at " << quarter / 4 << " s";
        for (std::size_t i = 0; i < party.size(); ++i) GiveNextOrder(*party[i], places[i]);
    }
    EXPECT_TRUE(LivingNorthPatrol().empty());
    EXPECT_EQ(CurrentGameMode().Screen(), ScreenId::MainHud);
}

TEST(CoverFightTest, OnTheNormalLevelASquadStandingInTheOpenFieldFalls) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, NormalLevel));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    // Out past the sandbags into the field, towards the patrol, and there they stand and fire.
    std::vector<Vector3> places;
    for (std::size_t i = 0; i < party.size(); ++i) {
        places.push_back(GroundAt(18, 82 + 2 * float(i)));
        party[i]->CursorAimingType = AimedFire;
    }
    bool heroFell = false;
    for (int quarter = 0; quarter < 4 * 120 && !heroFell; ++quarter) {
        PlayUnpaused(game, FramesPerSecond / 4);
        heroFell = !game.App().Running() || CurrentGameMode().Screen() == ScreenId::MainMenu;
        for (std::size_t i = 0; i < party.size(); ++i) GiveNextOrder(*party[i], places[i], false);
    }
    EXPECT_TRUE(heroFell) << "the hero's death ends the game in the main menu";
}

}  // namespace
}  // namespace w9
