// The thrown knife, looking round, throwing away a live grenade and items moved between pockets
// by the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/math/angles.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"
#include "monster/combat/throw_arcs.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"
#include "scene/effect_test_world.h"
#include "scene/effects/ground_explosives.h"

namespace w9 {
namespace {

class CharacterServices : public CharacterTest {
protected:
    CharacterServices() {
        m_Knife.Name = "Knife";
        m_Knife.Kind = ItemKind::Attachment;
        m_Knife.AttachmentKindOf = AttachmentKind::Bayonet;
        m_Knife.Weight = 200;
        m_Stone.Name = "Stone";
        m_Stone.CellsWide = 2;
        m_Grenade.Name = "Grenade";
        m_Grenade.Kind = ItemKind::Weapon;
        m_Grenade.Weight = 450;
        m_Grenade.Firing.Class = WeaponClass::Grenade;
        m_Grenade.Grenade.Present = true;
        m_Grenade.Grenade.FuseMin = m_Grenade.Grenade.FuseMax = 30;
    }

    Monster& Carrier(const Vector3& at, const ItemType* inHands) {
        Monster& character = Make(at);
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        inventory->AddPocket({PocketKind::Bag, 4, 4, false, {}});
        if (inHands) {
            auto item = std::make_unique<Item>(*inHands);
            inventory->FindPocket(PocketKind::Hands)->Put(item, 0, 0);
        }
        character.SetInventory(std::move(inventory));
        return character;
    }
    GroundObject* Only() {
        if (m_Lists->GroundObjects.Count() != 1) return nullptr;
        return static_cast<GroundObject*>(m_Lists->GroundObjects.Bodies()[0].get());
    }
    static void Run(Monster& character, float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) character.Update(0.05f, 0.05f);
    }

    ItemType m_Knife, m_Stone, m_Grenade;
    Installed<BodyLists> m_Lists;
};

TEST_F(CharacterServices, AKnifeFliesAtThrowingSpeedAndTurnsWholeTurnsOnItsWay) {
    EXPECT_FLOAT_EQ(KnifeThrowSpeed(50), 45.0f);
    EXPECT_FLOAT_EQ(KnifeThrowSpeed(0), 30.0f);
    // (draw x 7 + 3) turns a second, whole ones, at least one.
    EXPECT_EQ(KnifeSpinTurns(0.5f, 0.25f), 1);
    EXPECT_EQ(KnifeSpinTurns(1.0f, 0.5f), 5);
    EXPECT_EQ(KnifeSpinTurns(0.0f, 0.01f), 1);

    Monster& thrower = Carrier({0, 0, 0}, &m_Knife);
    thrower.Skills()[Skill::THR] = 50;
    ASSERT_TRUE(thrower.HoldsKnife());
    Monster& target = Make({0, 0, 10});
    thrower.ThrowKnife(target, {0, 1.2f, 0}, 77);
    GroundObject* knife = Only();
    ASSERT_TRUE(knife);
    EXPECT_EQ(thrower.ItemInHand(), nullptr);
    EXPECT_EQ(knife->Id(), 77);
    EXPECT_EQ(knife->Master, thrower.Id());
    EXPECT_NEAR(Length(knife->Velocity), 45.0f, 1e-3f);
    EXPECT_GT(knife->Velocity.Z, 40.0f);  // at the target, within the spread
    float level = std::hypot(knife->Velocity.X, knife->Velocity.Z);
    float flight = Length(target.Position() + Vector3{0, 1.2f, 0} - Vector3{0, 1.2f, 0}) / level;
    float turns = knife->SpinRate * flight / TwoPi;
    EXPECT_GE(turns, 0.95f);
    EXPECT_NEAR(turns, std::round(turns), 0.05f);

    // With the hands empty a second throw does nothing.
    thrower.ThrowKnife(target, {}, -1);
    EXPECT_EQ(m_Lists->GroundObjects.Count(), 1);
}

TEST_F(CharacterServices, LookingAroundTurnsHalfEachWayAndEndsWhereItLooked) {
    Monster& watcher = Make({3, 0, 3});
    watcher.SetOrientation({0, 1.0f, 0});
    watcher.QueueLookAround(4.0f, 1.2f);
    ASSERT_EQ(Kinds(watcher),
              (std::vector<ActionKind>{ActionKind::Turn, ActionKind::Pause, ActionKind::Turn,
                                       ActionKind::Pause, ActionKind::Turn}));
    auto node = watcher.Actions().begin();
    EXPECT_NEAR(node->Destination.Y, 0.4f, 1e-5f);
    ++node;
    EXPECT_FLOAT_EQ(node->Total, 2.0f);
    ++node;
    EXPECT_NEAR(node->Origin.Y, 0.4f, 1e-5f);
    EXPECT_NEAR(node->Destination.Y, 1.6f, 1e-5f);
    EXPECT_NEAR(watcher.Actions().back().Destination.Y, 1.0f, 1e-5f);
    Run(watcher, 12);
    EXPECT_FALSE(watcher.HasActions());
    float heading = std::fmod(watcher.Heading() + 2 * TwoPi, TwoPi);
    EXPECT_NEAR(heading, 1.0f, 1e-3f);
}

TEST_F(CharacterServices, ALiveGrenadeIsPickedUpAndThrownAwayStillLive) {
    test::EffectTestWorld scene;
    Monster& runner = Carrier({0, 0, 0}, nullptr);
    EXPECT_EQ(runner.QueueThrowAwayNearestExplosive(), nullptr);  // nothing lies live

    auto lying = [&](const Vector3& at) -> GroundObject& {
        GroundObject* object = DropItemToGround({}, std::make_unique<Item>(m_Grenade), at, true);
        DetonateThrownItem(*object);
        return *object;
    };
    DropItemToGround({}, std::make_unique<Item>(m_Stone), {0.2f, 0, 0.2f}, true);  // not live
    lying({5, 0, 5});
    GroundObject& near = lying({0.5f, 0, 0});
    ASSERT_TRUE(IsArmedExplosive(near));
    const std::int32_t id = near.Id();
    EXPECT_EQ(runner.QueueThrowAwayNearestExplosive(), &near);
    std::vector<ActionKind> kinds = Kinds(runner);
    auto pick = std::find(kinds.begin(), kinds.end(), ActionKind::PickUp);
    ASSERT_NE(pick, kinds.end());
    ASSERT_NE(pick + 1, kinds.end());
    EXPECT_EQ(pick[1], ActionKind::CustomAction);

    // It goes with the runner hidden, and flies away as the same live object.
    bool carried = false;
    for (int i = 0; i < 200 && runner.HasActions(); ++i) {
        runner.Update(0.05f, 0.05f);
        auto* object = static_cast<GroundObject*>(m_Lists->GroundObjects.FindById(id));
        carried = carried || (object && object->Hidden && object->Master == runner.Id());
    }
    EXPECT_TRUE(carried);
    EXPECT_EQ(runner.ItemInHand(), nullptr);
    PhysicsBody* away = m_Lists->GroundObjects.FindById(id);
    ASSERT_TRUE(away);
    auto& grenade = static_cast<GroundObject&>(*away);
    EXPECT_FALSE(grenade.Hidden);
    EXPECT_TRUE(IsArmedExplosive(grenade));
    EXPECT_GT(Length(grenade.Velocity), 1.0f);
}

TEST_F(CharacterServices, AnItemTakenOutOfAPocketIsPutDownByTheNextPlacingMove) {
    Monster& merc = Carrier({0, 0, 0}, nullptr);
    auto stone = std::make_unique<Item>(m_Stone);
    Pocket& bag = *merc.Inventory()->FindPocket(PocketKind::Bag);
    ASSERT_TRUE(bag.Put(stone, 1, 2));
    const Item* item = bag.Items().front().Held.get();
    auto move = [](int x, int y, bool take, PocketKind pocket) {
        return ActionNode{action::MoveItem{{x, y, take, 0, int(pocket)}}, {}, {}, 0.2f};
    };
    // A turn stands between the take and the put: the put comes first after the take.
    merc.Actions().push_back(move(2, 2, true, PocketKind::Bag));  // the stone's second cell
    merc.Actions().push_back(Turn(0, 1, 1));
    merc.Actions().push_back(move(0, 0, false, PocketKind::Hands));
    merc.Update(0.05f, 0.05f);
    EXPECT_EQ(merc.ItemInTransit(), item);
    EXPECT_TRUE(bag.Empty());
    ASSERT_EQ(Kinds(merc), (std::vector<ActionKind>{ActionKind::MoveItem, ActionKind::Turn}));
    merc.Update(0.05f, 0.05f);
    EXPECT_EQ(merc.ItemInHand(), item);
    EXPECT_EQ(merc.ItemInTransit(), nullptr);
    EXPECT_EQ(Kinds(merc), std::vector<ActionKind>{ActionKind::Turn});

    // A put with nothing in transit, or a take from an empty cell, cancels the orders and
    // ends the node.
    for (bool take : {false, true}) {
        merc.CancelActions(CancelScope::All);
        merc.Actions().push_back(move(3, 3, take, PocketKind::Bag));
        merc.Actions().push_back(Turn(0, 1, 1));
        merc.Update(0.05f, 0.05f);
        EXPECT_FALSE(merc.HasActions()) << take;
        EXPECT_EQ(merc.ItemInHand(), item);
    }
}

// A put onto a lying item is the click on it: the two combine, or change places and the other
// comes up for the next put; a take that nothing puts down leaves the item where it lies.
TEST_F(CharacterServices, APutOntoALyingItemCombinesWithItOrSwapsItOut) {
    ItemType rifleType;
    rifleType.Name = "Rifle";
    rifleType.Kind = ItemKind::Weapon;
    rifleType.Attachments = {AttachmentKind::Bayonet};
    Monster& merc = Carrier({0, 0, 0}, nullptr);
    Pocket& bag = *merc.Inventory()->FindPocket(PocketKind::Bag);
    auto stone = std::make_unique<Item>(m_Stone);
    auto rifle = std::make_unique<Item>(rifleType);
    auto knife = std::make_unique<Item>(m_Knife);
    const Item* stoneItem = stone.get();
    Item* rifleItem = rifle.get();
    ASSERT_TRUE(bag.Put(stone, 0, 0) && bag.Put(rifle, 0, 2) && bag.Put(knife, 3, 3));
    auto move = [](int x, int y, bool take) {
        return ActionNode{action::MoveItem{{x, y, take, 0, int(PocketKind::Bag)}}, {}, {}, 0.2f};
    };
    auto at = [&](const Item* item) {
        for (const PlacedItem& placed : bag.Items())
            if (placed.Held.get() == item) return std::pair{placed.X, placed.Y};
        return std::pair{-1, -1};
    };
    for (ActionNode node : {move(3, 3, true), move(0, 2, false), move(0, 0, true),
                            move(0, 2, false), move(3, 0, false), move(0, 2, true)})
        merc.Actions().push_back(node);
    merc.Actions().push_back(Turn(0, 1, 1));
    Run(merc, 2.0f);
    EXPECT_NE(rifleItem->FindAttachment(AttachmentKind::Bayonet), nullptr);
    EXPECT_EQ(at(stoneItem), (std::pair{0, 2}));
    EXPECT_EQ(at(rifleItem), (std::pair{3, 0}));
    EXPECT_EQ(bag.Items().size(), 2u);
    EXPECT_EQ(merc.ItemInTransit(), nullptr);
    EXPECT_FALSE(merc.HasActions());
}

TEST_F(CharacterServices, AThrowOfAnItemWithNothingToShowSendsNothingAndKeepsGoing) {
    ItemType nameless;  // no name, no model: no ground object can be made for it
    Monster& thrower = Carrier({0, 0, 0}, nullptr);
    ItemThrowRecord record;
    record.Thrown = CarriedItem(std::make_unique<Item>(nameless));
    record.Velocity = {0, 2, 5};
    EXPECT_EQ(thrower.PerformItemThrow({0, 0, 5}, record), nullptr);
    EXPECT_EQ(m_Lists->GroundObjects.Count(), 0);

    record.Thrown = CarriedItem(std::make_unique<Item>(m_Stone));
    GroundObject* flying = thrower.PerformItemThrow({0, 0, 5}, record);
    ASSERT_TRUE(flying);
    ExpectNear(flying->Velocity, {0, 2, 5});
    EXPECT_GE(flying->SpinRate, 0.5f);
    EXPECT_LE(flying->SpinRate, 5.5f);
    EXPECT_FALSE(record.Thrown);
}

}  // namespace
}  // namespace w9
