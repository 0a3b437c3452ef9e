// Game functions of the party's money, the shops' stock and prices, the items that characters
// carry and the number formulas that quests use for prices and chances.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "control/controller/cursor_targets.h"
#include "control/inventory/shop_window.h"
#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "items/carrier_slots.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "items/shop_economy.h"
#include "level/geometry/level_geometry.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "physics/ground_object.h"
#include "quest/game_functions.h"
#include "quest/key_places.h"
#include "quest/quest_characters.h"
#include "quest/quest_state.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// Inventory searches look at no more items than this.
constexpr std::size_t MaxSearchedItems = 100;

// A formula's value as an answer: truncated, and held to the integers (NaN reads as 0).
std::int32_t Truncate(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

void GetMoney(QuestState&, ScriptArguments, ScriptValue& result) {
    result.SetInt(GameEconomy().Money);
}

void SetMoney(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GameEconomy().Money = arguments.Int(0);
}

// The two totals of the shops' books: what the party has paid them, what they have paid it.
void AddToPaidToShops(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GameEconomy().PaidToShops += arguments.Int(0);
}

void AddToPaidByShops(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GameEconomy().PaidByShops += arguments.Int(0);
}

void SetGlobalPriceFactor(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GameEconomy().GlobalFactor = static_cast<float>(arguments.Int(0)) * 0.01f;
}

// The row of the type in the named shop, made for a type the shop does not trade yet; null
// (logged when asked) without such a shop or type.
ShopRow* ShopRowOf(ScriptArguments& arguments, bool create, bool reportMissingShop) {
    std::string shopName = arguments.Text(0);
    Shop* shop = GameEconomy().FindShop(shopName);
    if (!shop) {
        if (reportMissingShop)
            LogMessage(LogLevel::Serious, "Shop not found by name: {}", shopName);
        return nullptr;
    }
    const ItemType* type = FindItemTypeByName(arguments.Text(1));
    if (!type) return nullptr;
    if (ShopRow* row = shop->FindRow(*type)) return row;
    if (!create) return nullptr;
    ShopRow row;
    row.Type = type;
    row.Price = row.RestockPrice = type->Price;
    row.Stock = row.RestockStock = 0;
    shop->Rows.push_back(row);
    return &shop->Rows.back();
}

// Stock for a shop: both counts grow, and the type sells again at its plain price. With the new
// flag the shop gets one item of the type at the head of its own items, sold once and not
// brought back by the restock.
void AddShopStock(QuestState&, ScriptArguments arguments, ScriptValue&) {
    ShopRow* row = ShopRowOf(arguments, true, true);
    if (!row) return;
    if (arguments.Int(3) == 1) {
        Shop* shop = GameEconomy().FindShop(arguments.Text(0));
        auto item = std::make_unique<Item>(*row->Type);
        item->SetRounds(row->Type->Capacity);
        shop->Items.insert(shop->Items.begin(), std::move(item));
        return;
    }
    std::int32_t count = arguments.Int(2);
    row->Stock += count;
    row->RestockStock += count;
    row->Factor = 1;
    row->Available = true;
}

void ShopStock(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    if (ShopRow* row = ShopRowOf(arguments, false, false)) result.SetInt(row->Stock);
}

void SetShopPrice(QuestState&, ScriptArguments arguments, ScriptValue&) {
    ShopRow* row = ShopRowOf(arguments, true, false);
    if (!row) return;
    row->Price = row->RestockPrice = arguments.Int(2);
    row->Factor = static_cast<float>(arguments.Int(3)) * 0.01f;
}

// The member of the party who speaks with the trader: the first of that name.
Monster* PartyMemberNamed(std::string_view name) {
    for (Monster* member : LocalSideMembers())
        if (member->Name() == name) return member;
    return nullptr;
}

// A trader's shop opens for the party member who speaks with him; the two per cents become what
// the player pays and gets of the prices. The first form lets the party's cars take part when
// asked; the second never does.
void OpenShopInMode(ScriptArguments& arguments, int mode, bool carItems) {
    ShopEconomy& economy = GameEconomy();
    economy.ShopMode = mode;
    economy.CarItemsInTrade = carItems;
    OpenShop(arguments.Text(0), arguments.Text(2), PartyMemberNamed(arguments.Text(1)));
    economy.BuyFactor = static_cast<float>(arguments.Int(3)) * 0.01f;
    economy.SellFactor = static_cast<float>(arguments.Int(4)) * 0.01f;
}

void OpenTradersShop(QuestState&, ScriptArguments arguments, ScriptValue&) {
    OpenShopInMode(arguments, 0, arguments.Int(5) == 1);
}

void OpenTradersShopWithoutCars(QuestState&, ScriptArguments arguments, ScriptValue&) {
    OpenShopInMode(arguments, 1, false);
}

// The first of the first hundred items in the character's pockets and in the pouches it
// carries.
const Item* FindCarried(const Monster& character, std::string_view typeName) {
    const ItemContainer* inventory = character.Inventory();
    if (!inventory) return nullptr;
    for (const Item* item : inventory->CollectItems(MaxSearchedItems)) {
        if (item->Type().Name == typeName) return item;
    }
    return nullptr;
}

bool OutsideNetworkGame() { return !FindGameMode()->IsMultiplayer(); }

// A new item of the type in the given condition, into the character's hands when they are free.
void GiveItemInCondition(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (!OutsideNetworkGame()) return;
    Monster* character = FindMonsterByName(arguments.Text(2));
    Item* given = character ? character->GiveItemByName(arguments.Text(0)) : nullptr;
    if (!given) return;
    // A weapon comes loaded, with a full clip of the first rounds it takes.
    if (given->Kind() == ItemKind::Weapon) FillWithDefaultRounds(*given);
    given->Durability = static_cast<float>(arguments.Int(1)) * 0.01f * given->Type().Resource;
    given->Cleanliness = given->Type().DirtResource;
}

void TakeItem(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (!OutsideNetworkGame()) return;
    Monster* character = FindMonsterByName(arguments.Text(1));
    if (!character || !character->Inventory()) return;
    const Item* item = FindCarried(*character, arguments.Text(0));
    if (!item) return;
    bool inHands = item == character->ItemInHand();
    character->Inventory()->Remove(item);
    if (inHands) character->AttachHandModel(character->ItemInHand());
}

void CarriesItem(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    if (!OutsideNetworkGame()) return;
    Monster* character = FindMonsterByName(arguments.Text(1));
    if (character && FindCarried(*character, arguments.Text(0))) result.SetInt(1);
}

void ItemInHandName(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    result.SetText("");
    if (!OutsideNetworkGame()) return;
    Monster* character = FindMonsterByName(arguments.Text(0));
    const Item* item = character ? character->ItemInHand() : nullptr;
    if (item) result.SetText(item->Type().Name);
}

// The worst condition of the item and of what is fitted into it.
float LowestCondition(const Item& item) {
    float lowest = item.GetCondition();
    if (const Item* clip = item.Clip()) lowest = std::min(lowest, LowestCondition(*clip));
    for (const auto& attachment : item.Attachments()) {
        lowest = std::min(lowest, LowestCondition(*attachment));
    }
    return lowest;
}

void ItemInHandCondition(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    if (!OutsideNetworkGame()) return;
    Monster* character = FindMonsterByName(arguments.Text(0));
    const Item* item = character ? character->ItemInHand() : nullptr;
    if (item) result.SetInt(Truncate(100.0 * LowestCondition(*item)));
}

// Back to new: the item in the hands and everything fitted into it.
void RestoreWithParts(Item& item) {
    item.Restore();
    if (Item* clip = item.Clip()) RestoreWithParts(*clip);
    for (const auto& attachment : item.Attachments()) RestoreWithParts(*attachment);
}

void RestoreItemInHand(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (!OutsideNetworkGame()) return;
    Monster* character = FindMonsterByName(arguments.Text(0));
    if (Item* item = character ? character->ItemInHand() : nullptr) RestoreWithParts(*item);
}

// "INI\\Items\\ItemLevels.ini": a quoted type name and its two level values per entry, up to
// "END" or the end of the data.
std::vector<ItemLevels> ReadItemLevels(TextReader& reader) {
    std::vector<ItemLevels> levels;
    while (reader.HasMoreData() && !reader.TestKeyword("END", false)) {
        ItemLevels entry;
        entry.TypeName = reader.ReadDelimited();
        if (entry.TypeName.empty() && !reader.HasMoreData()) break;
        entry.First = reader.GetInt();
        entry.Second = reader.GetInt();
        levels.push_back(std::move(entry));
    }
    return levels;
}

const ItemLevels* FindItemLevels(QuestState& state, std::string_view typeName) {
    std::optional<std::vector<ItemLevels>>& table = state.ItemLevelTable();
    if (!table) {
        TextReader reader(GamePath("INI\\Items\\ItemLevels.ini"));
        table = reader.HasSource() ? ReadItemLevels(reader) : std::vector<ItemLevels>{};
    }
    if (!FindItemTypeByName(typeName)) return nullptr;
    for (const ItemLevels& entry : *table)
        if (entry.TypeName == typeName) return &entry;
    return nullptr;
}

void FirstItemLevel(QuestState& state, ScriptArguments arguments, ScriptValue& result) {
    if (const ItemLevels* entry = FindItemLevels(state, arguments.Text(0)))
        result.SetInt(entry->First);
}

void SecondItemLevel(QuestState& state, ScriptArguments arguments, ScriptValue& result) {
    if (const ItemLevels* entry = FindItemLevels(state, arguments.Text(0)))
        result.SetInt(entry->Second);
}

// The cards of the class among the character's first hundred items: 1 and 2 name their class,
// any other number the third.
void CreditCardsOfClass(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    const SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0));
    const Monster* character = entry ? entry->Character() : nullptr;
    if (!character || !character->Inventory()) return;
    std::int32_t wanted = arguments.Int(1);
    int total = 0;
    for (const Item* item : character->Inventory()->CollectItems(MaxSearchedItems, false, false)) {
        int counts[3];
        GetCreditCardClass(*item, counts[0], counts[1], counts[2]);
        total += counts[wanted == 1 ? 0 : wanted == 2 ? 1 : 2];
    }
    result.SetInt(total);
}

// Where a quest leaves items: they fall from the point, turned at random, and can be picked up.
void CreateGroundItem(std::string_view typeName, const Vector3& at, std::int32_t percent) {
    const ItemType* type = FindItemTypeByName(typeName);
    if (!type || !OutsideNetworkGame()) return;
    auto item = std::make_unique<Item>(*type);
    item->Durability = static_cast<float>(percent) * 0.01f * type->Resource;
    GroundObject* ground = DropItemToGround(MonsterId{}, std::move(item), at, true);
    if (!ground) return;
    ground->SetOrientation(static_cast<float>(RandomInt(6)), static_cast<float>(RandomInt(6)),
                           static_cast<float>(RandomInt(6)));
    ground->Velocity = {-0.3f, 0, -0.3f};
    ground->TakeFromGround = true;
    ground->Wake();
}

// Positions come in tenths of a metre.
void DropItemAtPoint(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Vector3 at{static_cast<float>(arguments.Int(1)), static_cast<float>(arguments.Int(2)),
               static_cast<float>(arguments.Int(3))};
    CreateGroundItem(arguments.Text(0), at * 0.1f, arguments.Int(4));
}

void DropItemAtKeyPlace(QuestState&, ScriptArguments arguments, ScriptValue&) {
    const KeyPlace* place = FindKeyPlace(arguments.Text(1));
    Vector3 at = place ? place->Centre + Vector3{0, 1, 0} : Vector3{0, 3, 0};
    CreateGroundItem(arguments.Text(0), at, arguments.Int(2));
}

// Near the character, on the first of ten points around it that it can see (else the tenth).
void DropItemNearCharacter(QuestState&, ScriptArguments arguments, ScriptValue&) {
    constexpr float Radius = 1.7f;
    constexpr float Step = 0.62831855f;
    const SectorActorEntry* entry = FindSectorActorByName(arguments.Text(1));
    const Monster* character = entry ? entry->Character() : nullptr;
    const Level* level = CurrentLevel();
    if (!character || !level) return;
    Vector3 spot;
    for (int i = 0; i < 10; ++i) {
        float angle = static_cast<float>(i) * Step;
        Vector3 around = character->Position() +
                         Vector3{Radius * std::sin(angle), 1.0f, -Radius * std::cos(angle)};
        spot = ProjectPointToGround(level->Geometry(), around);
        if (character->IsPointInSight(spot)) break;
    }
    CreateGroundItem(arguments.Text(0), spot, arguments.Int(2));
}

// 100 e^(-a / b); 0 for b = 0, where the exponent has no value.
void Decay(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    double a = arguments.Int(0);
    double b = arguments.Int(1);
    if (b == 0) return result.SetInt(0);
    result.SetInt(Truncate(100.0 * std::exp(-a / b)));
}

// A random integer from a up to b (b excluded); a when they are equal.
void RandomBetween(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    std::int64_t a = arguments.Int(0);
    std::int64_t span = static_cast<std::int64_t>(arguments.Int(1)) - a;
    span = std::clamp<std::int64_t>(span, -std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::max());
    std::int64_t value = a + RandomInt(static_cast<int>(span));
    result.SetInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// 100 times the square root; 0 for a negative number, which has none.
void SquareRoot(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    std::int32_t a = arguments.Int(0);
    if (a < 0) return;
    result.SetInt(Truncate(100.0 * std::sqrt(static_cast<double>(a))));
}

// A chance that rises along an arctangent with a, shaped by b; never below 0. The coefficients
// are single-precision numbers.
void ArcChance(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    float a = static_cast<float>(arguments.Int(0));
    float b = static_cast<float>(arguments.Int(1));
    float o = (0.39999998f * b + 20.0f) * 0.01f;
    float A = (61.28205f * o - 83.26923f) * o + 28.002563f;
    float B = (0.75641024f - 0.42735043f * o) * o + 0.16581197f;
    float C = (5.1282053f * o - 8.076923f) * o + 3.4102564f;
    float value = std::floor((std::atan(a * B - 2.5f) - std::atan(B - 2.5f)) * A + C);
    result.SetInt(std::max(0, Truncate(value)));
}

// A chance that grows as a passes the band of b: 0 below it, at most 99.
void BandChance(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    float a = static_cast<float>(arguments.Int(0));
    float t = static_cast<float>(arguments.Int(1)) * 0.01f;
    float low = 6 * t - 1;
    float high = 10 * (t + 1);
    float p = (a - low) / (high - low);
    if (!(p >= 0)) return;  // below the band, or a band of no width at its edge
    result.SetInt(Truncate(100.0f * std::min(std::pow(p, 0.8f), 0.99f)));
}

}  // namespace

void AddEconomyFunctions(GameFunctionTable& table) {
    for (int code : {164, 165, 166, 161, 162, 163}) table[code].Recorded = true;
    table[7].Run = GetMoney;
    table[8].Run = SetMoney;
    table[99].Run = AddToPaidToShops;
    table[100].Run = AddToPaidByShops;
    table[151].Run = SetGlobalPriceFactor;
    table[152].Run = AddShopStock;
    table[153].Run = ShopStock;
    table[154].Run = SetShopPrice;
    table[98].Run = OpenTradersShop;
    table[102].Run = OpenTradersShopWithoutCars;
    table[164].Run = GiveItemInCondition;
    table[165].Run = TakeItem;
    table[187].Run = CreditCardsOfClass;
    table[161].Run = DropItemAtPoint;
    table[162].Run = DropItemAtKeyPlace;
    table[163].Run = DropItemNearCharacter;
    table[166].Run = CarriesItem;
    table[188].Run = ItemInHandName;
    table[189].Run = ItemInHandCondition;
    table[190].Run = RestoreItemInHand;
    table[185].Run = FirstItemLevel;
    table[186].Run = SecondItemLevel;
    table[78].Run = Decay;
    table[96].Run = RandomBetween;
    table[97].Run = SquareRoot;
    table[159].Run = ArcChance;
    table[160].Run = BandChance;
}

}  // namespace w9
