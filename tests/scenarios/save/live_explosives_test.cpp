// Live explosives in a save of the village: a grenade lying armed in the level and one that the
// hero picked up while its fuse burnt come back with the same objects, still armed, and the one
// on the ground goes off on time after the load; a mine that was arming arms on from where it
// was.
#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"
#include "save/game_entry.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/placed_mines.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

GroundObject* ObjectOfId(std::int32_t id) {
    PhysicsBody* body = FindBodyLists()->GroundObjects.FindById(id);
    return body && body->IsGroundObject() && !body->RemoveMark ? static_cast<GroundObject*>(body)
                                                               : nullptr;
}

// The hero's item that is the likeness of the live grenade of that object, or null.
const Item* HeldLikeness(const Monster& hero, std::int32_t id) {
    for (Pocket& pocket : hero.Inventory()->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held->Explosive && placed.Held->Explosive->Armed &&
                placed.Held->Explosive->GroundObjectId == id)
                return placed.Held.get();
    return nullptr;
}

TEST(LiveExplosivesTest, ThrownAndHeldGrenadesComeBackArmedAndTheThrownOneGoesOff) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    Monster& hero = *PlayerParty().front();
    MonsterId heroId = hero.Id();
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenade, nullptr);

    // Far from anyone, so that its blast harms nobody the test counts on.
    GroundObject* thrown = DropItemToGround({}, std::make_unique<Item>(*grenade),
                                            hero.Position() + Vector3{25, 1, 25}, true);
    ASSERT_NE(thrown, nullptr);
    DetonateThrownItem(*thrown);
    std::int32_t thrownId = thrown->Id();

    // Picked up live: the object goes hidden with the hero, the pocket holds its likeness.
    GroundObject* held = DropItemToGround({}, std::make_unique<Item>(*grenade),
                                          hero.Position() + Vector3{0, 1, 0}, true);
    ASSERT_NE(held, nullptr);
    DetonateThrownItem(*held);
    std::int32_t heldId = held->Id();
    held->Master = hero.Id();
    held->Hide();
    std::unique_ptr<Item> likeness = held->GetItem()->Clone();
    ASSERT_TRUE(hero.Inventory()->Put(likeness));

    ASSERT_TRUE(SaveGame("Quick", SaveKind::Quick));
    FindBodyLists()->GroundObjects.Clear();
    ASSERT_TRUE(game.App().PostLoadGame("FastSave1.nsv"));
    game.RunFrames(2);
    EXPECT_TRUE(game.ErrorLines().empty());

    Monster* loadedHero = FindMonsterById(heroId);
    ASSERT_NE(loadedHero, nullptr);
    GroundObject* lying = ObjectOfId(thrownId);
    GroundObject* carried = ObjectOfId(heldId);
    ASSERT_NE(lying, nullptr);
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(lying->Hidden);
    EXPECT_TRUE(carried->Hidden);
    EXPECT_EQ(carried->Master, loadedHero->Id());
    EXPECT_NE(HeldLikeness(*loadedHero, heldId), nullptr);
    for (GroundObject* object : {lying, carried}) {
        EXPECT_TRUE(IsArmedExplosive(*object));
        EXPECT_TRUE(object->HasContactHandler());
    }

    // The fuse and the delay take at most 3.5 s of the game from the throw.
    PlayUnpaused(game, 240);
    EXPECT_EQ(ObjectOfId(thrownId), nullptr);
}

TEST(LiveExplosivesTest, AMineThatWasArmingArmsOnFromWhereItWas) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    Monster& hero = *PlayerParty().front();
    const ItemType* type = FindItemTypeByName("M-3 Mine");
    ASSERT_NE(type, nullptr);
    // Armed in 5 s; planted far from everyone.
    GroundObject* planted = PlantMine(std::make_unique<Item>(*type), &hero, 40,
                                      hero.Position() + Vector3{30, 0, -30}, true);
    ASSERT_NE(planted, nullptr);
    std::int32_t id = planted->Id();
    MineState& before = *MineStateOf(*planted);
    before.ActivationTimeLeft = 3.5f;
    ASSERT_TRUE(SaveGame("Quick", SaveKind::Quick));
    ASSERT_TRUE(game.App().PostLoadGame("FastSave1.nsv"));
    game.RunFrames(2);
    EXPECT_TRUE(game.ErrorLines().empty());

    GroundObject* mine = FindPlacedMine(id);
    ASSERT_NE(mine, nullptr);
    MineState* state = MineStateOf(*mine);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Stage, MineStage::Arming);
    EXPECT_FLOAT_EQ(state->SkillSapper, 40);
    EXPECT_NEAR(state->ActivationTimeLeft, 3.5f, 0.2f);
    PlayUnpaused(game, 240);  // 4 s of the game
    EXPECT_EQ(MineStateOf(*FindPlacedMine(id))->Stage, MineStage::Armed);
}

}  // namespace
}  // namespace w9
