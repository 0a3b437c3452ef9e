// Game functions on the starter campaign: money, the store of Ashgrove and the hero's kit, and
// what the game's state tells a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application.h"
#include "items/item.h"
#include "items/item_database.h"
#include "items/shop_economy.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "physics/ground_object.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int GetMoney = 7;
constexpr int SetMoney = 8;
constexpr int AddStock = 152;
constexpr int StockOf = 153;
constexpr int SetPrice = 154;
constexpr int TakeItem = 165;
constexpr int CarriesItem = 166;
constexpr int InHandName = 188;
constexpr int InHandCondition = 189;
constexpr const char* Store = "Ashgrove Store";

HarnessOptions BakedOptions() {
    HarnessOptions options = BakedGameOptions();
    options.ExpectedErrors = {"Shop not found by name: Nowhere"};
    return options;
}

ScriptValue Value(int value) { return ScriptValue(value); }
ScriptValue Value(const char* text) { return ScriptValue(std::string_view(text)); }
ScriptValue Value(const std::string& text) { return ScriptValue(std::string_view(text)); }

template <typename... Arguments>
ScriptValue Call(int code, Arguments... arguments) {
    std::vector<ScriptValue> values{Value(arguments)...};
    ScriptValue result;
    UserFunc(Quests(), code, ScriptArguments(values), result);
    return result;
}

class QuestFunctionsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    GameHarness game{BakedOptions()};
};

TEST_F(QuestFunctionsTest, MoneyShopStockAndTheHerosKit) {
    Call(SetMoney, 777);
    EXPECT_EQ(Call(GetMoney).AsInt(), 777);

    EXPECT_EQ(Call(StockOf, Store, "AR-7 Rifle").AsInt(), 3);
    Call(AddStock, Store, "AR-7 Rifle", 2, 0);
    EXPECT_EQ(Call(StockOf, Store, "AR-7 Rifle").AsInt(), 5);
    // One new rifle of the shop's own, whatever the count; the stock stays.
    Call(AddStock, Store, "AR-7 Rifle", 9, 1);
    EXPECT_EQ(Call(StockOf, Store, "AR-7 Rifle").AsInt(), 5);
    ASSERT_EQ(GameEconomy().FindShop(Store)->Items.size(), 1u);
    EXPECT_EQ(GameEconomy().FindShop(Store)->Items.front()->Type().Name, "AR-7 Rifle");
    Call(AddStock, "Nowhere", "AR-7 Rifle", 2, 0);  // logged, nothing changes
    EXPECT_EQ(Call(StockOf, "Nowhere", "AR-7 Rifle").AsInt(), 0);
    EXPECT_EQ(Call(StockOf, Store, "No Such Thing").AsInt(), 0);
    Call(SetPrice, Store, "AR-7 Rifle", 2000, 50);
    const ShopRow* row = GameEconomy().FindShop(Store)->FindRow(*FindItemTypeByName("AR-7 Rifle"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Price, 2000);
    EXPECT_EQ(row->RestockPrice, 2000);
    EXPECT_FLOAT_EQ(row->Factor, 0.5f);

    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    std::string name = hero->Name();
    EXPECT_EQ(Call(InHandName, name).AsText(), "AR-7 Rifle");
    Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    rifle->Durability = rifle->Type().Resource * 0.5f;  // the kit's wear is drawn at random
    EXPECT_EQ(Call(InHandCondition, name).AsInt(), 50);
    EXPECT_EQ(Call(CarriesItem, "AR-7 Magazine", name).AsInt(), 1);
    Call(TakeItem, "AR-7 Magazine", name);
    Call(TakeItem, "AR-7 Magazine", name);
    EXPECT_EQ(Call(CarriesItem, "AR-7 Magazine", name).AsInt(), 0) << "both spare magazines taken";
    Call(TakeItem, "AR-7 Rifle", name);
    EXPECT_EQ(hero->ItemInHand(), nullptr) << "the rifle was taken from the hands";
    EXPECT_EQ(Call(InHandName, name).AsText(), "");

    constexpr int GiveInCondition = 164;
    Call(GiveInCondition, "P-9 Pistol", 50, name);
    EXPECT_EQ(Call(InHandName, name).AsText(), "P-9 Pistol") << "into the free hands";
    EXPECT_EQ(Call(InHandCondition, name).AsInt(), 50);
    // It comes loaded, its magazine full.
    const Item* clip = hero->ItemInHand()->Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->GetRoundCapacity(), 0);
    EXPECT_EQ(clip->GetRounds(), clip->GetRoundCapacity());
}

TEST_F(QuestFunctionsTest, AProgramSeesTheHardPauseAndTheDate) {
    constexpr int IsHardPaused = 179;
    constexpr int GameDate = 183;
    PauseState& pause = *FindPause();
    pause.SetHardPause(false);
    EXPECT_EQ(Call(IsHardPaused).AsInt(), 0);
    pause.SetHardPause(true);
    EXPECT_EQ(Call(IsHardPaused).AsInt(), 1);
    pause.SetPause(false);
    EXPECT_EQ(Call(IsHardPaused).AsInt(), 1) << "only the hard pause counts";
    // "17 May, 2005, 14:25." with the campaign's year.
    std::string date = Call(GameDate).AsText();
    EXPECT_EQ(std::count(date.begin(), date.end(), ','), 2) << date;
    EXPECT_EQ(date.back(), '.') << date;
}

TEST_F(QuestFunctionsTest, DoorsNearTheHeroLockAndUnlock) {
    constexpr int LockNearCharacter = 146;
    Level* level = CurrentLevel();
    ASSERT_GT(level->DoorCount(), 0) << "the village has doors";
    std::string hero = MainSelectedCharacter()->Name();
    auto locked = [&] {
        int count = 0;
        for (int door = 0; door < level->DoorCount(); ++door) count += level->Door(door).Locked;
        return count;
    };
    Call(LockNearCharacter, hero, 100000, 0);
    EXPECT_EQ(locked(), 0);
    Call(LockNearCharacter, hero, 100000, 1);
    EXPECT_EQ(locked(), level->DoorCount());
    Call(LockNearCharacter, hero, 100000, 2);  // neither: nothing changes
    EXPECT_EQ(locked(), level->DoorCount());
    Call(LockNearCharacter, hero, 0, 0);  // no door is that near
    EXPECT_EQ(locked(), level->DoorCount());
}

TEST_F(QuestFunctionsTest, CardsAreCountedByClassAndItemsAreLeftOnTheGround) {
    constexpr int GiveInCondition = 164;
    constexpr int CardsOfClass = 187;
    constexpr int DropAtPoint = 161;
    constexpr int DropAtKeyPlace = 162;
    constexpr int DropNearCharacter = 163;
    std::string hero = MainSelectedCharacter()->Name();
    Call(GiveInCondition, "Credit Card", 100, hero);
    Call(GiveInCondition, "Credit Card", 100, hero);
    EXPECT_EQ(Call(CardsOfClass, hero, 1).AsInt(), 2) << "cards of class 0 count in the first";
    EXPECT_EQ(Call(CardsOfClass, hero, 2).AsInt(), 0);
    EXPECT_EQ(Call(CardsOfClass, hero, 7).AsInt(), 0);

    GroundObjectList& ground = FindBodyLists()->GroundObjects;
    int before = ground.Count();
    Vector3 at = MainSelectedCharacter()->Position() * 10.0f;
    Call(DropAtPoint, "Field Medikit", int(at.X), int(at.Y) + 10, int(at.Z), 40);
    Call(DropAtKeyPlace, "Field Medikit", "No Such Place", 100);  // at (0, 3, 0)
    Call(DropNearCharacter, "Field Medikit", hero, 100);
    Call(DropAtPoint, "No Such Thing", 0, 0, 0, 100);
    ASSERT_EQ(ground.Count(), before + 3);
    for (int i = before; i < ground.Count(); ++i) {
        const auto* item = dynamic_cast<const GroundObject*>(ground.Bodies()[i].get());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->TakeFromGround);
    }
    const auto* dropped = dynamic_cast<const GroundObject*>(ground.Bodies()[before].get());
    EXPECT_NEAR(dropped->Position.X, at.X * 0.1f, 0.5f);
    const auto* lost = dynamic_cast<const GroundObject*>(ground.Bodies()[before + 1].get());
    EXPECT_NEAR(lost->Position.X, 0, 0.5f);
    EXPECT_NEAR(lost->Position.Z, 0, 0.5f);
}

}  // namespace
}  // namespace w9
