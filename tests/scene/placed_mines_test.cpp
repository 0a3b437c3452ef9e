#include <gtest/gtest.h>

#include <memory>

#include "core/base/installed.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"
#include "scene/effect_test_world.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

TEST(PlacedMines, PlantingPutsTheMineAmongThePlacedChargesAndClearingGivesItBack) {
    Installed<BodyLists> bodies;
    ItemType mine;
    mine.Kind = ItemKind::Mine;
    mine.Mine.ActivationTime = 2;
    ItemType rock;
    // Only a mine item is planted.
    EXPECT_EQ(PlantMine(std::make_unique<Item>(rock), nullptr, 0, {}, true), nullptr);
    EXPECT_EQ(bodies->PlacedCharges.Count(), 0);

    GroundObject* object = PlantMine(std::make_unique<Item>(mine), nullptr, 40, {2, 1, 3}, false);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(bodies->PlacedCharges.Count(), 1);
    EXPECT_EQ(bodies->GroundObjects.Count(), 0);
    EXPECT_EQ(FindPlacedMine(object->Id()), object);
    MineState* state = MineStateOf(*object);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Stage, MineStage::Arming);
    EXPECT_FLOAT_EQ(state->SkillSapper, 40);
    EXPECT_FLOAT_EQ(state->ActivationTimeLeft, 2);

    std::unique_ptr<Item> back = ClearMine(*object);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(&back->Type(), &mine);
    EXPECT_EQ(state->Stage, MineStage::Cleared);
    EXPECT_EQ(FindPlacedMine(object->Id()), nullptr);
}

class MineSight : public CharacterTest {};

TEST_F(MineSight, AWatcherLooksThroughTheScopeInItsHandsAndWithItsOwnSight) {
    Installed<BodyLists> bodies;
    ItemType mine;
    mine.Kind = ItemKind::Mine;
    GroundObject* object = PlantMine(std::make_unique<Item>(mine), nullptr, 0, {0, 0, 5}, true);
    ASSERT_NE(object, nullptr);
    ItemType rifle, scope;
    rifle.Kind = ItemKind::Weapon;
    rifle.Attachments = {AttachmentKind::Scope};
    scope.Kind = ItemKind::Attachment;
    scope.AttachmentKindOf = AttachmentKind::Scope;
    scope.Firing.FieldOfView = 8;
    scope.Firing.SightLight = 0.4f;
    Monster& watcher = Make();
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    auto weapon = std::make_unique<Item>(rifle);
    auto sight = std::make_unique<Item>(scope);
    ASSERT_TRUE(AttachItem(*weapon, sight));
    inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
    watcher.SetInventory(std::move(inventory));
    watcher.HearVisCam[2] = 0.5f;  // eyes hurt by a blast

    MineSightInput in = MineSightOf(watcher, {0, 0, 5}, *MineStateOf(*object));
    EXPECT_TRUE(in.Scope);
    EXPECT_FALSE(in.Collimator);
    EXPECT_FLOAT_EQ(in.ScopeViewAngle, 8);
    EXPECT_FLOAT_EQ(in.ScopeShadowImpact, 0.4f);
    EXPECT_FLOAT_EQ(in.SightValue, 0.5f);
    EXPECT_FLOAT_EQ(in.Distance, 5);
}

TEST(PlacedMines, AMineBlowsWithTheBlastOfItsRecord) {
    ItemType mine;
    mine.Kind = ItemKind::Mine;
    mine.Mine.ExplWaveDist = 5;
    mine.Mine.ExplForce = 60;
    mine.Mine.ShiversCount = 40;
    mine.Mine.ShiversDist = 12;
    mine.Mine.ActionSound = "Boom.wav";
    std::optional<ExplosiveValues> values = ExplosiveValuesOf(mine);
    ASSERT_TRUE(values);
    EXPECT_FLOAT_EQ(values->WaveRadius, 5);
    EXPECT_FLOAT_EQ(values->WaveForce, 60);
    EXPECT_EQ(values->Fragments, 40);
    EXPECT_FLOAT_EQ(values->FragmentRange, 12);
    EXPECT_FLOAT_EQ(values->FragmentForce, 1);
    EXPECT_EQ(values->Sound, "Boom.wav");
}

TEST(PlacedMines, AWireTrapFiresTheGrenadeTiedToItAndOneWithoutFiresItsOwnCharge) {
    test::EffectTestWorld scene;
    Installed<BodyLists> bodies;
    ItemType wire;
    wire.Kind = ItemKind::Mine;
    wire.Mine.Type = MineType::String;
    wire.Mine.ActionSound = "Wire.wav";
    ItemType grenade;
    grenade.Name = "Grenade";
    grenade.Kind = ItemKind::Weapon;
    grenade.Grenade.Present = true;
    grenade.Grenade.Radius = 6;
    grenade.Grenade.Sound = "Grenade.wav";

    GroundObject* trap = PlantMine(std::make_unique<Item>(wire), nullptr, 0, {0, 0, 0}, true);
    ASSERT_NE(trap, nullptr);
    LayWireTrap(*trap, {2, 0, 0}, std::make_unique<Item>(grenade));
    EXPECT_EQ(MineStateOf(*trap)->Stage, MineStage::HalfLaid);
    CompleteWireTrap(*trap, {2, 0, 0});
    EXPECT_EQ(MineStateOf(*trap)->Stage, MineStage::Armed);
    EXPECT_NEAR(trap->Position.X, 2, 1e-5f);
    TriggerMine(*trap);
    EXPECT_TRUE(trap->RemoveMark);
    EXPECT_EQ(scene.surroundings.Sounds, std::vector<std::string>{"Grenade.wav"});
    // The grenade went off as an object of its own, which is gone with the blast.
    ASSERT_EQ(bodies->GroundObjects.Count(), 1);
    EXPECT_TRUE(bodies->GroundObjects.Bodies()[0]->RemoveMark);

    GroundObject* bare = PlantMine(std::make_unique<Item>(wire), nullptr, 0, {5, 0, 0}, true);
    ASSERT_NE(bare, nullptr);
    LayWireTrap(*bare, {7, 0, 0}, nullptr);
    CompleteWireTrap(*bare, {7, 0, 0});
    TriggerMine(*bare);
    EXPECT_EQ(scene.surroundings.Sounds.back(), "Wire.wav");
}

}  // namespace
}  // namespace w9
