#include <gtest/gtest.h>

#include <memory>

#include "items/body.h"
#include "items/carrier_slots.h"
#include "items/container.h"

namespace w9 {
namespace {

ItemType Armour() {
    ItemType type{.Name = "Carrier", .Kind = ItemKind::BodyArmour};
    type.Zones = {{.Side = ArmourSide::Front, .Penetration = 50, .Stopping = 10},
                  {.Side = ArmourSide::Back, .Penetration = 50, .Stopping = 10}};
    type.SlotCapacity = {1, 0, 1, 0, 0};
    return type;
}

// Slot gear that guards a zone: a plate.
ItemType Plate() {
    ItemType type{.Name = "Plate", .Kind = ItemKind::SlotArmour};
    type.Zones = {{.Side = ArmourSide::Front, .Penetration = 90, .Stopping = 40}};
    return type;
}

ItemType Card(int cardClass) {
    ItemType type{.Name = "Card", .Kind = ItemKind::Other};
    type.Subtype = OtherSubtype::CreditCard;
    type.CardClass = cardClass;
    return type;
}

TEST(CarrierSlots, GearFillsFreeSlotsThenSwapsWithTheLast) {
    ItemType carrierType = Armour();
    ItemType plateType = Plate();
    Item carrier(carrierType);
    for (int expectedSlot : {0, 2}) {
        auto plate = std::make_unique<Item>(plateType);
        Item* raw = plate.get();
        bool changed = false;
        EXPECT_EQ(PutIntoCarrierSlot(carrier, plate, changed, false), &carrier);
        EXPECT_FALSE(changed);
        EXPECT_EQ(plate, nullptr);
        EXPECT_EQ(carrier.Plate(expectedSlot), raw);
    }
    // Full: the last slot with a capacity swaps; a dry run only says so.
    Item* inLast = carrier.Plate(2);
    auto third = std::make_unique<Item>(plateType);
    Item* raw = third.get();
    bool changed = false;
    EXPECT_EQ(PutIntoCarrierSlot(carrier, third, changed, true), nullptr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(third.get(), raw);
    EXPECT_EQ(carrier.Plate(2), inLast);
    changed = false;
    EXPECT_EQ(PutIntoCarrierSlot(carrier, third, changed, false), nullptr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(third.get(), inLast);
    EXPECT_EQ(carrier.Plate(2), raw);
}

TEST(CarrierSlots, ArmourWithoutSlotsOrNonGearRefuses) {
    ItemType bare{.Name = "Bare", .Kind = ItemKind::BodyArmour};
    ItemType plateType = Plate();
    ItemType clipType{.Name = "Clip", .Kind = ItemKind::Clip};
    // Slot gear that guards nothing (a backpack) is no plate.
    ItemType packType{.Name = "Pack", .Kind = ItemKind::SlotArmour};
    Item carrier(bare);
    auto plate = std::make_unique<Item>(plateType);
    bool changed = false;
    EXPECT_EQ(PutIntoCarrierSlot(carrier, plate, changed, false), nullptr);
    ItemType slotted = Armour();
    Item other(slotted);
    auto clip = std::make_unique<Item>(clipType);
    EXPECT_EQ(PutIntoCarrierSlot(other, clip, changed, false), nullptr);
    auto pack = std::make_unique<Item>(packType);
    EXPECT_EQ(PutIntoCarrierSlot(other, pack, changed, false), nullptr);
    EXPECT_FALSE(changed);
    EXPECT_NE(plate, nullptr);
    EXPECT_NE(clip, nullptr);
    EXPECT_NE(pack, nullptr);
    EXPECT_EQ(other.Plate(0), nullptr);
}

TEST(CardStacks, TwoSingleCardsBecomeOneStack) {
    ItemType type = Card(1);
    Item a(type);
    Item b(type);
    bool changed = false;
    EXPECT_EQ(MergeCardStacks(a, b, changed, false), &a);
    EXPECT_FALSE(changed);
    int first = 0, second = 0, third = 0;
    EXPECT_EQ(GetCreditCardClass(a, first, second, third), 2);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(a.CardsCombined);
}

TEST(CardStacks, OverfullStacksShareOutThirdClassFirstEvenInADryRun) {
    ItemType type = Card(0);
    for (bool dryRun : {false, true}) {
        Item a(type);
        Item b(type);
        SetCreditCardClass(a, 7, 0, 0);
        SetCreditCardClass(b, 1, 1, 3);
        bool changed = false;
        EXPECT_EQ(MergeCardStacks(a, b, changed, dryRun), nullptr);
        EXPECT_TRUE(changed);
        int first = 0, second = 0, third = 0;
        EXPECT_EQ(GetCreditCardClass(a, first, second, third), 10);
        EXPECT_EQ(third, 3);
        EXPECT_EQ(GetCreditCardClass(b, first, second, third), 2);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
    }
}

TEST(CardStacks, FullStackOrNonCardsChangeNothing) {
    ItemType type = Card(2);
    ItemType other{.Name = "Medikit", .Kind = ItemKind::Other};
    Item full(type);
    SetCreditCardClass(full, 0, 0, 10);
    Item single(type);
    Item medikit(other);
    bool changed = false;
    EXPECT_EQ(MergeCardStacks(full, single, changed, false), nullptr);
    EXPECT_EQ(MergeCardStacks(single, medikit, changed, false), nullptr);
    EXPECT_FALSE(changed);
    int first = 0, second = 0, third = 0;
    EXPECT_EQ(GetCreditCardClass(medikit, first, second, third), 0);
    EXPECT_EQ(GetCreditCardClass(single, first, second, third), 1);
    EXPECT_EQ(third, 1);
}

TEST(ArmourValue, SumsWornArmourByCoverageProtectionAndCondition) {
    ItemType vestType = Armour();  // front and back at 50: 2 x 0.4 x 0.5 = 0.4
    ItemType helmetType{.Name = "Helmet", .Kind = ItemKind::HeadArmour};
    helmetType.Zones = {{.Side = ArmourSide::Full, .Penetration = 80, .Stopping = 10}};
    ItemContainer inventory;
    inventory.AddPocket({.Kind = PocketKind::BodyPic, .Single = true});
    inventory.AddPocket({.Kind = PocketKind::Head, .Single = true});
    MonsterBody body;
    EXPECT_FLOAT_EQ(body.GetArmourValue(&inventory), 0);
    EXPECT_FLOAT_EQ(body.GetArmourValue(nullptr), 0);
    auto vest = std::make_unique<Item>(vestType);
    vest->SetZoneCondition(1, 0.5f);  // the back zone half worn: 0.4 x 0.5 x 0.5 = 0.1
    auto helmet = std::make_unique<Item>(helmetType);  // 0.25 x 1 x 0.8 = 0.2
    ASSERT_TRUE(inventory.Pockets()[0].Put(vest, 0, 0));
    ASSERT_TRUE(inventory.Pockets()[1].Put(helmet, 0, 0));
    EXPECT_FLOAT_EQ(body.GetArmourValue(&inventory), 0.2f + 0.1f + 0.2f);
}

}  // namespace
}  // namespace w9
