// What a shop and a toolkit do to an item: its other forms, the repair and order terms, the
// shops' list of waiting jobs, and the weapon's switched devices.
#include <gtest/gtest.h>

#include <memory>

#include "items/container.h"
#include "items/item.h"
#include "items/shop_economy.h"

namespace w9 {
namespace {

struct Types {
    ItemType Ball{.Name = "Ball", .Kind = ItemKind::Ammunition, .Calibre = "5.6", .Capacity = 100};
    ItemType Tracer{
        .Name = "Tracer", .Kind = ItemKind::Ammunition, .Calibre = "5.6", .Capacity = 100};
    ItemType Single{.Name = "Single", .Kind = ItemKind::Clip, .Calibre = "5.6", .Capacity = 30};
    ItemType Twin{.Name = "Twin", .Kind = ItemKind::Clip, .Calibre = "5.6", .Capacity = 60};
    ItemType Other{.Name = "Other", .Kind = ItemKind::Clip, .Calibre = "9", .Capacity = 15};
    ItemType Light{.Name = "Light", .Kind = ItemKind::Attachment};
    ItemType Scope{.Name = "Scope", .Kind = ItemKind::Attachment};
    ItemType Long{.Name = "Long",
                  .Kind = ItemKind::Weapon,
                  .Calibre = "5.6",
                  .Attachments = {AttachmentKind::Scope, AttachmentKind::Light},
                  .Resource = 1000,
                  .DirtResource = 500};
    ItemType Short{.Name = "Short",
                   .Kind = ItemKind::Weapon,
                   .Calibre = "5.6",
                   .Attachments = {AttachmentKind::Light},
                   .Resource = 800,
                   .DirtResource = 400};
    Types() {
        Light.AttachmentKindOf = AttachmentKind::Light;
        Scope.AttachmentKindOf = AttachmentKind::Scope;
    }
};

// A clip filled from the top with count rounds of each given type in turn.
std::unique_ptr<Item> Filled(const ItemType& clip,
                             std::initializer_list<std::pair<const ItemType*, int>> stacks) {
    auto item = std::make_unique<Item>(clip);
    // Refilling pushes on top: push the bottom stack first.
    std::vector<std::pair<const ItemType*, int>> order(stacks);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Item box(*it->first);
        box.SetRounds(it->second);
        EXPECT_EQ(RefillFromAmmoBox(*item, box), it->second);
    }
    return item;
}

TEST(ClipForms, ATwinMagazinePartsIntoTwoKeepingEveryRoundInOrder) {
    Types t;
    struct Case {
        int Tracers, Balls;  // top stack, then the one below
        int KeptTracers, KeptBalls, RestTracers, RestBalls;
    };
    for (const Case& c : {
             Case{0, 60, 0, 30, 0, 30},
             Case{0, 40, 0, 30, 0, 10},
             Case{0, 20, 0, 20, 0, 0},  // nothing left over: the second magazine is empty
             Case{25, 35, 25, 5, 0, 30},
             Case{30, 30, 30, 0, 0, 30},
             Case{40, 10, 30, 0, 10, 10},
         }) {
        std::unique_ptr<Item> twin = Filled(t.Twin, {{&t.Tracer, c.Tracers}, {&t.Ball, c.Balls}});
        std::unique_ptr<Item> rest = ChangeClipForm(*twin, t.Single);
        ASSERT_TRUE(rest) << c.Tracers << "/" << c.Balls;
        EXPECT_EQ(&twin->Type(), &t.Single);
        EXPECT_EQ(&rest->Type(), &t.Single);
        auto count = [](const Item& clip, const ItemType& ammo) {
            int n = 0;
            for (const RoundStack& stack : clip.Stacks())
                n += stack.Ammo == &ammo ? stack.Count : 0;
            return n;
        };
        EXPECT_EQ(count(*twin, t.Tracer), c.KeptTracers);
        EXPECT_EQ(count(*twin, t.Ball), c.KeptBalls);
        EXPECT_EQ(count(*rest, t.Tracer), c.RestTracers);
        EXPECT_EQ(count(*rest, t.Ball), c.RestBalls);
        // The top stays on top in both.
        if (c.KeptTracers > 0) {
            EXPECT_EQ(twin->GetAmmoType(), &t.Tracer);
        }
        if (c.RestTracers > 0) {
            EXPECT_EQ(rest->GetAmmoType(), &t.Tracer);
        }
        for (const RoundStack& stack : twin->Stacks()) EXPECT_GT(stack.Count, 0);
    }
}

TEST(ClipForms, AChangeThatWouldLoseRoundsOrMixCalibresIsRefused) {
    Types t;
    std::unique_ptr<Item> twin = Filled(t.Twin, {{&t.Ball, 60}});
    EXPECT_FALSE(ChangeClipForm(*twin, t.Other));
    ItemType small{.Name = "Small", .Kind = ItemKind::Clip, .Calibre = "5.6", .Capacity = 20};
    EXPECT_FALSE(ChangeClipForm(*twin, small));  // 60 rounds do not go into two of 20
    EXPECT_EQ(&twin->Type(), &t.Twin);
    EXPECT_EQ(twin->GetRounds(), 60);
}

TEST(WeaponForms, ANewTypeKeepsTheWearInProportionAndHandsBackWhatItCannotHold) {
    Types t;
    Item weapon(t.Long);
    weapon.Durability = 500;  // half of 1000
    weapon.Cleanliness = 100;
    auto light = std::make_unique<Item>(t.Light);
    auto scope = std::make_unique<Item>(t.Scope);
    ASSERT_TRUE(AttachItem(weapon, light));
    ASSERT_TRUE(AttachItem(weapon, scope));
    weapon.SwitchLight(true);
    std::vector<std::unique_ptr<Item>> left = weapon.BecomeType(t.Short);
    EXPECT_EQ(&weapon.Type(), &t.Short);
    EXPECT_FLOAT_EQ(weapon.Durability, 400);  // half of 800
    EXPECT_FLOAT_EQ(weapon.Cleanliness, 80);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(&left[0]->Type(), &t.Scope);
    EXPECT_TRUE(weapon.FindAttachment(AttachmentKind::Light));
    EXPECT_TRUE(weapon.IsLightOn());
}

TEST(WeaponDevices, ADeviceShinesOnlyWhileItIsFittedAndSwitchedOn) {
    Types t;
    Item weapon(t.Long);
    weapon.SwitchLight(true);
    EXPECT_FALSE(weapon.IsLightOn());  // nothing fitted
    auto light = std::make_unique<Item>(t.Light);
    ASSERT_TRUE(AttachItem(weapon, light));
    EXPECT_TRUE(weapon.IsLightOn());
    EXPECT_FALSE(weapon.IsLaserOn());
    weapon.SwitchLight(false);
    EXPECT_FALSE(weapon.IsLightOn());
    std::unique_ptr<Item> copy = weapon.Clone(true);
    weapon.SwitchLight(true);
    EXPECT_FALSE(copy->IsLightOn());
    EXPECT_TRUE(weapon.Clone(true)->IsLightOn());
}

TEST(ShopRepairs, WhatTheShopTakesIn) {
    Types t;
    ItemType vest{.Name = "Vest", .Kind = ItemKind::BodyArmour, .Resource = 100};
    ItemType kit{.Name = "Kit", .Kind = ItemKind::Other, .Resource = 100};
    struct Case {
        const ItemType* Type;
        float Condition;
        bool Simple, Repairable;
    };
    for (const Case& c : {Case{&t.Long, 0.3f, false, true}, Case{&t.Long, 0.25f, false, false},
                          Case{&t.Long, 0.2f, true, false}, Case{&vest, 0.85f, false, true},
                          Case{&vest, 0.8f, false, false}, Case{&vest, 0.3f, true, true},
                          Case{&kit, 0.5f, true, false}}) {
        Item item(*c.Type);
        item.Durability = c.Type->Resource * c.Condition;
        EXPECT_EQ(item.IsShopRepairable(c.Simple), c.Repairable)
            << c.Type->Name << " " << c.Condition;
    }
}

TEST(ShopRepairs, TermsFollowTheConditionAndTheTechnology) {
    struct Case {
        float Condition;
        int Tech, Difficulty;
        int Cost, Days;
    };
    for (const Case& c : {
             Case{0.8f, 0, 1, 375, 3},   // 0.8 is priced as 0.75: 1000 x 0.25 x 1.5
             Case{0.95f, 0, 1, 150, 1},  // as 0.9
             Case{0.9f, 0, 1, 375, 1},   // 0.9 itself is not above 0.9
             Case{0.6f, 0, 1, 750, 5},   // as 0.5
             Case{0.4f, 0, 1, 900, 7},   // kept: 0.6 x 1.5
             Case{0.8f, 3, 1, 1125, 3},  // above difficulty + 1: three times
             Case{0.8f, 2, 1, 375, 3},   // not above
         }) {
        ShopTerms terms = RepairTerms(1000, c.Condition, c.Tech, c.Difficulty);
        EXPECT_EQ(terms.Cost, c.Cost) << c.Condition << " " << c.Tech;
        EXPECT_EQ(terms.Days, c.Days) << c.Condition;
    }
}

TEST(ShopOrders, TermsFollowTheTechnology) {
    struct Case {
        int Tech, Difficulty, Cost, Days;
    };
    for (const Case& c :
         {Case{0, 1, 300, 4}, Case{2, 1, 300, 4}, Case{3, 1, 600, 14}, Case{10, 1, 600, 14},
          Case{11, 1, 1500, 30}, Case{11, 3, 1500, 30}, Case{4, 3, 300, 4}}) {
        ShopTerms terms = OrderTerms(100, c.Tech, c.Difficulty);
        EXPECT_EQ(terms.Cost, c.Cost) << c.Tech;
        EXPECT_EQ(terms.Days, c.Days) << c.Tech;
    }
}

TEST(ShopJobs, AJobWaitsItsDaysAndIsThenHandedOverOnce) {
    Types t;
    ShopEconomy economy;
    auto rifle = std::make_unique<Item>(t.Long);
    const Item* repaired = rifle.get();
    economy.AddJob(ShopJob::Kind::Repair, std::move(rifle), 2);
    economy.AddJob(ShopJob::Kind::Order, std::make_unique<Item>(t.Single), 1);
    EXPECT_TRUE(economy.ReadyItems().empty());
    EXPECT_FALSE(economy.TakeReady(repaired));

    // A day of game time, in two steps.
    economy.Advance(ShopEconomy::DaySeconds - 1);
    EXPECT_TRUE(economy.ReadyItems().empty());
    economy.Advance(1);
    ASSERT_EQ(economy.ReadyItems().size(), 1u);
    EXPECT_EQ(&economy.ReadyItems()[0]->Type(), &t.Single);
    EXPECT_FALSE(economy.TakeReady(repaired));

    economy.PassDay();
    economy.PassDay();  // a ready job waits without counting further
    EXPECT_EQ(economy.ReadyItems().size(), 2u);
    std::unique_ptr<Item> back = economy.TakeReady(repaired);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.get(), repaired);
    EXPECT_FALSE(economy.TakeReady(repaired));
    EXPECT_EQ(economy.Jobs().size(), 1u);
}

TEST(ShopPrices, TradePricesAreWholeAboveOne) {
    EXPECT_FLOAT_EQ(TruncateIfAboveOne(12.7f), 12);
    EXPECT_FLOAT_EQ(TruncateIfAboveOne(0.7f), 0.7f);
    Types t;
    t.Long.Price = 900;
    ShopEconomy economy;
    Shop shop;
    shop.Rows.push_back(ShopRow{&t.Short, 1, 1001, 1, 1000});
    EXPECT_EQ(economy.TradePrice(&shop, t.Short), 1000);  // 700.7 + 300 = 1000.7
    EXPECT_EQ(economy.TradePrice(&shop, t.Long), 900);    // not sold there: its list price
    EXPECT_EQ(economy.TradePrice(nullptr, t.Long), 900);
}

TEST(Toolkits, AKitConvertsOnlyTheTypesItNames) {
    Types t;
    ItemType kitType{.Name = "Kit", .Kind = ItemKind::Other};
    kitType.Subtype = OtherSubtype::Toolkit;
    kitType.Conversions = {{"Long", "Short"}, {"Long", "Long"}, {"Short", "Long"}};
    ItemType paint{.Name = "Paint", .Kind = ItemKind::Other};
    paint.Subtype = OtherSubtype::CamouflageKit;
    paint.Conversions = kitType.Conversions;  // not a toolkit

    ItemContainer inventory;
    inventory.AddPocket({PocketKind::Bag, 4, 4, false, {}});
    auto fake = std::make_unique<Item>(paint);
    ASSERT_TRUE(inventory.Put(fake));
    Item weapon(t.Long);
    EXPECT_EQ(FindRepairToolkit(inventory, weapon), nullptr);
    auto kit = std::make_unique<Item>(kitType);
    const Item* held = kit.get();
    ASSERT_TRUE(inventory.Put(kit));
    EXPECT_EQ(FindRepairToolkit(inventory, weapon), held);
    EXPECT_EQ(ConversionsOf(*held, weapon), std::vector<std::string>{"Short"});
    Item clip(t.Single);
    EXPECT_EQ(FindRepairToolkit(inventory, clip), nullptr);
}

}  // namespace
}  // namespace w9
