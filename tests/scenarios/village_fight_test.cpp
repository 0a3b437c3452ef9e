// A fight in the campaign's village: the militia who meet the party aim, fire, hit and kill, and
// the hero's rounds bring a militiaman down.
#include <gtest/gtest.h>

#include "ai/actiongraph/reload_step.h"
#include "app/application.h"
#include "app/screen_switch.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class VillageFightTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    // Game time runs on: the pauses that sightings raise are lifted as a player would.
    void Play(int frames) { PlayUnpaused(game, frames); }

    GameHarness game{BakedGameOptions()};
};

TEST_F(VillageFightTest, TheMilitiaAimFireAndHitThePartyTillOneOfItFalls) {
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    std::vector<float> health;
    for (Monster* member : party) health.push_back(member->Body().Health);
    std::vector<Monster*> militia = LivingEnemiesOfPlayer();
    ASSERT_FALSE(militia.empty());
    // Without the beginner's help, and out in the field in front of the north patrol.
    SetEnemyKillCountdown(0);
    for (std::size_t i = 0; i < party.size(); ++i)
        party[i]->AppendMoveTo(GroundAt(18, 82 + 2 * float(i)), int(MoveMode::Walk), 0);

    bool aimed = false, fired = false, hit = false, fallen = false;
    for (int second = 0; second < 120 && !fallen; ++second) {
        Play(60);
        for (Monster* enemy : militia) {
            aimed = aimed || enemy->AimMode() > FireMode::None;
            const Item* weapon = enemy->ItemInHand();
            fired = fired || enemy->ProjectilesInFlight > 0 ||
                    (weapon && weapon->GetRounds() < weapon->GetRoundCapacity());
        }
        for (std::size_t i = 0; i < party.size(); ++i) {
            hit = hit || party[i]->Body().Health < health[i];
            fallen = fallen || party[i]->IsDead();
        }
    }
    EXPECT_TRUE(aimed);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(hit);
    EXPECT_TRUE(fallen);
}

TEST_F(VillageFightTest, TheHeroShootsAMilitiamanDead) {
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    std::vector<Monster*> militia = LivingEnemiesOfPlayer();
    ASSERT_FALSE(militia.empty());
    // The militia are disarmed, and the hero meets one of them who stands 10 m away in the
    // south-west fields, far from the patrols.
    for (Monster* member : militia) {
        member->CancelActions(CancelScope::All);
        ASSERT_NE(member->Inventory()->Remove(member->ItemInHand()), nullptr);
    }
    Monster* enemy = militia.front();
    hero->CancelActions(CancelScope::All);
    hero->SetPosition(GroundAt(-85, -40));
    Vector3 stand = GroundAt(-85, -30);
    hero->SetOrientation({0, 0, 0});  // facing +z, toward the militiaman

    // The campaign hands out empty magazines; the rounds come as a kit from the line-up would.
    const ItemType* rounds = FindItemTypeByName("5.6mm Rounds");
    ASSERT_NE(rounds, nullptr);
    for (const Pocket& pocket : hero->Inventory()->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held->Kind() == ItemKind::Clip)
                placed.Held->SetRounds(placed.Held->GetRoundCapacity(), rounds);
    hero->CursorBurstType = TriggerMode::WeaponBurst;
    float health = enemy->Body().Health;
    bool hit = false;
    for (int second = 0; second < 60 && !enemy->IsDead() && !hero->IsDead(); ++second) {
        if (!hero->HasActions()) {
            // As the player's fire order does, an empty rifle is loaded first.
            if (!hero->CanFireHeldWeapon(false)) {
                ASSERT_TRUE(TryReloadWeapon(*hero));
            }
            Vector3 point = enemy->Position() + Vector3{0, 1.2f, 0};
            hero->QueueFireAction(enemy, point, true, false, false, GameRandom());
        }
        // Unarmed, he would run; he stands his ground instead.
        enemy->CancelActions(CancelScope::All);
        enemy->SetPosition(stand);
        Play(60);
        hit = hit || enemy->Body().Health < health;
    }
    EXPECT_TRUE(hit);
    EXPECT_TRUE(enemy->IsDead());
}

}  // namespace
}  // namespace w9
