#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "items/container.h"
#include "items/item_database.h"
#include "items/shop_economy.h"

namespace w9 {
namespace {

struct ShopFixture : ::testing::Test {
    ShopFixture() {
        TextReader list = TextReader::OverMemory(
            "\"AK74\" Weapon 3600 4 2 1200\n\"Medikit\" Other 300 1 1 100\n", "Items.");
        types.LoadList(list);
        TextReader data = TextReader::OverMemory(
            "5000 Shop \"Harbour\" \"AK74\" 2 1000 \"Medikit\" 10 100 \"Nothing\" 1 1 End",
            "Economy.ini");
        economy.Load(data, types);
    }
    ItemDatabase types;
    ShopEconomy economy;
};

TEST(MoneyText, GroupsThreeDigitsWithoutLeadingZeros) {
    struct Case {
        int Amount;
        const char* Text;
    };
    for (Case c :
         {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1 000"},
          Case{1234567, "1 234 567"}, Case{1002003, "1 002 003"}, Case{2147483647, "2 147 483 647"},
          Case{-45, "-45"}, Case{-1050, "-1 050"}, Case{-2147483647 - 1, "-2 147 483 648"}}) {
        EXPECT_EQ(FormatMoney(c.Amount), c.Text) << c.Amount;
    }
}

TEST_F(ShopFixture, LoadsRowsAndReportsUnknownTypes) {
    EXPECT_EQ(economy.Money, 5000);
    Shop* shop = economy.FindShop("Harbour");
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Rows.size(), 2u);
    ASSERT_EQ(economy.Errors().size(), 1u);
    EXPECT_NE(economy.Errors()[0].What.find("\"Nothing\""), std::string::npos);
}

TEST_F(ShopFixture, PricesMixNowAndRestockAndCondition) {
    Shop& shop = *economy.FindShop("Harbour");
    shop.Rows[0].Price = 2000;
    EXPECT_EQ(economy.BuyPrice(shop.Rows[0]), 1700);  // 0.7 x 2000 + 0.3 x 1000
    economy.GlobalFactor = 2;
    EXPECT_EQ(economy.BuyPrice(shop.Rows[0], 0.5f), 1700);
    EXPECT_EQ(economy.SellPrice(shop, Item(*types.Find("AK74"))), 1700);
}

TEST_F(ShopFixture, ADealMovesMoneyAndItemsTogetherOrNotAtAll) {
    Shop& shop = *economy.FindShop("Harbour");
    DealOffer tooDear;
    tooDear.Buying = {{0, 2}, {1, 31}};
    EXPECT_FALSE(economy.MakeDeal(shop, tooDear).Done) << "more than in stock";
    tooDear.Buying = {{0, 2}, {1, 10}, {0, 1}};
    EXPECT_FALSE(economy.MakeDeal(shop, tooDear).Done) << "the same row asked twice past its stock";
    economy.Money = 1500;
    tooDear.Buying = {{0, 2}};
    tooDear.Selling.push_back(std::make_unique<Item>(*types.Find("Medikit")));
    EXPECT_FALSE(economy.MakeDeal(shop, tooDear).Done) << "cannot afford";
    EXPECT_EQ(economy.Money, 1500);
    EXPECT_EQ(shop.Rows[0].Stock, 2);
    EXPECT_EQ(tooDear.Selling.size(), 1u) << "the sold item stays with the player";

    DealOffer fair;
    fair.Buying = {{0, 1}};
    fair.Selling.push_back(std::make_unique<Item>(*types.Find("Medikit")));
    DealResult result = economy.MakeDeal(shop, fair);
    ASSERT_TRUE(result.Done);
    EXPECT_EQ(result.Balance, -1000 + 50);
    EXPECT_EQ(economy.Money, 1500 - 950);
    EXPECT_EQ(result.Bought.size(), 1u);
    EXPECT_EQ(shop.Rows[0].Stock, 1);
    EXPECT_EQ(shop.Rows[1].Stock, 10) << "the sold medikit is the shop's own, not stock";
    ASSERT_EQ(shop.Items.size(), 1u);
    EXPECT_TRUE(fair.Selling.empty());
    EXPECT_EQ(economy.PaidToShops, 1000);
    EXPECT_EQ(economy.PaidByShops, 50);

    DealOffer twice;
    twice.BuyingItems = {shop.Items[0].get(), shop.Items[0].get()};
    EXPECT_FALSE(economy.MakeDeal(shop, twice).Done) << "one item cannot be bought twice";
    Item elsewhere(*types.Find("Medikit"));
    twice.BuyingItems = {&elsewhere};
    EXPECT_FALSE(economy.MakeDeal(shop, twice).Done) << "not the shop's";
    twice.BuyingItems = {shop.Items[0].get()};
    result = economy.MakeDeal(shop, twice);
    ASSERT_TRUE(result.Done);
    EXPECT_EQ(result.Balance, -100);
    EXPECT_TRUE(shop.Items.empty());

    economy.Advance(ShopEconomy::RestockSeconds - 1);
    EXPECT_EQ(shop.Rows[0].Stock, 1);
    economy.Advance(1);
    EXPECT_EQ(shop.Rows[0].Stock, 2);
    EXPECT_EQ(shop.Rows[1].Stock, 10);
}

TEST(ShopItemPrices, AnItemIsPricedWithItsPartsItsWearAndItsRounds) {
    ItemType rifle{.Name = "Rifle",
                   .Kind = ItemKind::Weapon,
                   .Price = 1000,
                   .Calibre = "5.6",
                   .Attachments = {AttachmentKind::Scope},
                   .Resource = 1000};
    ItemType clip{
        .Name = "Clip", .Kind = ItemKind::Clip, .Price = 20, .Calibre = "5.6", .Capacity = 30};
    ItemType ammo{.Name = "Ammo",
                  .Kind = ItemKind::Ammunition,
                  .Price = 60,
                  .Calibre = "5.6",
                  .Capacity = 120};
    ItemType scope{.Name = "Scope", .Kind = ItemKind::Attachment, .Price = 300};
    Shop shop;
    shop.Rows.push_back({&rifle, 1, 2000, 1, 1000});  // base 0.7 x 2000 + 0.3 x 1000 = 1700
    ShopEconomy economy;

    Item weapon(rifle);
    weapon.Durability = 1000;
    weapon.Wear(250, false);
    auto magazine = std::make_unique<Item>(clip);
    magazine->SetRounds(15, &ammo);
    ASSERT_TRUE(LoadClipIntoWeapon(weapon, magazine));
    auto sight = std::make_unique<Item>(scope);
    ASSERT_TRUE(AttachItem(weapon, sight));
    Item box(ammo);
    box.SetRounds(40);

    // 1700 x 0.75 + 20 + 15 / 120 x 60 + 300 = 1602.5.
    EXPECT_EQ(economy.BuyPrice(shop, weapon), 1603);
    EXPECT_EQ(economy.SellPrice(shop, weapon), 801);
    EXPECT_EQ(economy.SellPrice(shop, box), 10);  // 40 of 120 rounds of 60, x 0.5
    economy.GlobalFactor = 2;
    EXPECT_EQ(economy.BuyPrice(shop, box), 40);

    // A pouch goes with what it holds: 50 for itself, 20 + 30 / 120 x 60 for its magazine.
    ItemType pouchType{.Name = "Pouch", .Kind = ItemKind::Other, .Price = 50};
    Item pouch(pouchType);
    auto pockets = std::make_unique<ItemContainer>();
    pockets->AddPocket({.Width = 2, .Height = 2});
    pouch.SetContents(std::move(pockets), 6);
    auto held = std::make_unique<Item>(clip);
    held->SetRounds(30, &ammo);
    ASSERT_TRUE(pouch.Contents()->Put(held));
    economy.GlobalFactor = 1;
    EXPECT_EQ(economy.SellPrice(shop, pouch), 43);  // (50 + 20 + 15) x 0.5 = 42.5
}

std::string ReadAsset(const std::string& name) {
    std::ifstream file(std::filesystem::path(W9_SOURCE_DIR) / "assets" / "items" / name,
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(StarterItems, LoadWithoutErrorsAndATraderSellsThem) {
    ItemDatabase types;
    TextReader list = TextReader::OverMemory(ReadAsset("Items"), "Items");
    types.LoadList(list);
    for (const char* info : {"WeaponInfo", "ClipInfo", "AmmoInfo", "AddonInfo", "ArmourInfo",
                             "MineInfo", "ItemInfo"}) {
        TextReader reader = TextReader::OverMemory(ReadAsset(info), info);
        types.LoadInfo(reader);
    }
    EXPECT_TRUE(types.Errors().empty()) << types.Errors()[0].Text();
    EXPECT_EQ(types.Count(), 48);
    const ItemType* knife = types.Find("KN-1 Knife");
    ASSERT_TRUE(knife);
    EXPECT_EQ(knife->Kind, ItemKind::Attachment);
    EXPECT_EQ(knife->AttachmentKindOf, AttachmentKind::Bayonet);
    EXPECT_EQ(knife->ModelName, "ITEMS\\KN1.ACT");
    const ItemType* wave = types.Find("Wave");
    ASSERT_TRUE(wave);
    EXPECT_GT(wave->Ammo.MuzzleSpeed, 0);
    const ItemType* mine = types.Find("M-3 Mine");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->Kind, ItemKind::Mine);
    EXPECT_EQ(mine->Mine.Type, MineType::Land);
    EXPECT_FLOAT_EQ(mine->Mine.ArmRadius, 1);
    const ItemType* charge = types.Find("RC-2 Charge");
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->Mine.Type, MineType::Controlled);
    const ItemType* wire = types.Find("TW-1 Tripwire");
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->Mine.Type, MineType::String);
    EXPECT_GT(wire->Mine.MaxStringLength, 0);
    const ItemType* grenade = types.Find("RG-4 Grenade");
    ASSERT_TRUE(grenade);
    EXPECT_TRUE(grenade->Grenade.Present);
    EXPECT_EQ(grenade->Grenade.Type, ExplosiveType::StdDefense);
    EXPECT_FLOAT_EQ(grenade->Grenade.DelayMax, 1.5f);
    EXPECT_EQ(grenade->Grenade.Sound, "Explosions\\Grenade.wav");
    EXPECT_TRUE(Item(*grenade).Explosive.has_value());
    ShopEconomy economy;
    TextReader data = TextReader::OverMemory(ReadAsset("Economy.ini"), "Economy.ini");
    economy.Load(data, types);
    EXPECT_TRUE(economy.Errors().empty());
    EXPECT_EQ(economy.Money, 12000);
    ASSERT_EQ(economy.Shops.size(), 1u);

    Item rifle(*types.Find("AR-7 Rifle"));
    auto clip = std::make_unique<Item>(*types.Find("AR-7 Magazine"));
    Item box(*types.Find("5.6mm Rounds"));
    box.SetRounds(120);
    EXPECT_EQ(RefillFromAmmoBox(*clip, box), 30);
    EXPECT_TRUE(LoadClipIntoWeapon(rifle, clip));
    auto scope = std::make_unique<Item>(*types.Find("Scope x4"));
    EXPECT_TRUE(AttachItem(rifle, scope));
    EXPECT_EQ(rifle.GetRounds(), 30);
    // The machine gun takes the bipod that its model's legs stand for.
    Item gun(*types.Find("MG-4 Machine Gun"));
    auto bipod = std::make_unique<Item>(*types.Find("BD-2 Bipod"));
    EXPECT_TRUE(AttachItem(gun, bipod));

    // The other forms and conversions that items name are item types of their own.
    for (const ItemType* type : {types.Find("AR-7 Carbine"), types.Find("AR-7 Carbine Folded")}) {
        ASSERT_TRUE(type);
        EXPECT_TRUE(types.Find(type->FirstForm));
        EXPECT_TRUE(types.Find(type->SecondForm));
    }
    const ItemType* twin = types.Find("AR-7 Twin Magazine");
    ASSERT_TRUE(twin);
    EXPECT_EQ(types.Find(twin->OtherForm), types.Find("AR-7 Magazine"));
    EXPECT_TRUE(IsDoubleClip(*twin));
    EXPECT_FALSE(IsDoubleClip(*types.Find("AR-7 Magazine")));
    const ItemType* kit = types.Find("Gunsmith Kit");
    ASSERT_TRUE(kit);
    ASSERT_EQ(kit->Conversions.size(), 2u);
    EXPECT_TRUE(types.Find(kit->Conversions[0].second));
    EXPECT_FLOAT_EQ(types.Find("LS-3 Laser")->Reach, 60);

    // Every weapon takes the clips it names, and they take a round of the weapon's calibre.
    for (int i = 0; i < types.Count(); ++i) {
        const ItemType& weapon = *types.At(i);
        for (const std::string& clipName : weapon.Clips) {
            const ItemType* clipType = types.Find(clipName);
            ASSERT_TRUE(clipType) << weapon.Name << ": " << clipName;
            EXPECT_EQ(clipType->Calibre, weapon.Calibre) << weapon.Name;
            bool fed = false;
            for (int j = 0; j < types.Count(); ++j)
                fed = fed || (types.At(j)->Kind == ItemKind::Ammunition &&
                              types.At(j)->Calibre == clipType->Calibre);
            EXPECT_TRUE(fed) << clipName << " has no rounds";
        }
    }
    // Buckshot spreads nine pellets; a belt sheds links; a rocket flies as one; a smoke grenade
    // smokes.
    const ItemType* shells = types.Find("12ga Shells");
    ASSERT_TRUE(shells);
    EXPECT_EQ(shells->Ammo.Pellets, 9);
    EXPECT_NEAR(shells->Firing.SpreadAcross, 3.5f * 0.017453292f, 1e-6f);
    EXPECT_EQ(types.Find("MG-4 Belt")->ChainModel, "ITEMS\\LINK78.ACT");
    const ItemType* rocket = types.Find("RL-1 Rocket");
    ASSERT_TRUE(rocket);
    EXPECT_TRUE(IsRocket(*rocket));
    EXPECT_EQ(rocket->Ammo.Model, "ITEMS\\RKT1.ACT");
    const ItemType* smoke = types.Find("RS-1 Smoke Grenade");
    ASSERT_TRUE(smoke);
    EXPECT_EQ(smoke->Grenade.Type, ExplosiveType::Smoke);
    EXPECT_GT(smoke->Grenade.Smoke, 0);
    EXPECT_EQ(types.Find("NV-2 Goggles")->Kind, ItemKind::FaceArmour);
    // The pouch holds items in the pockets of the belt's left pouch.
    EXPECT_EQ(types.Find("Ammo Pouch")->ContainerLayout, 6);
}

}  // namespace
}  // namespace w9
