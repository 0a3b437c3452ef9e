// Shop prices, deals and the weekly restock.
#include "items/shop_economy.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "core/base/log.h"
#include "items/container.h"
#include "items/economy.h"
#include "items/item_database.h"

namespace w9 {

namespace {

constexpr float CurrentPriceShare = 0.7f;
constexpr float RestockPriceShare = 0.3f;

}  // namespace

float ShopRow::BasePrice() const {
    return (CurrentPriceShare * static_cast<float>(Price) +
            RestockPriceShare * static_cast<float>(RestockPrice)) *
           Factor;
}

float RepairPricedCondition(float condition) {
    for (float step : {0.9f, 0.75f, 0.5f})
        if (condition > step) return step;
    return condition;
}

ShopTerms RepairTerms(int price, float condition, int techLevel, int difficulty) {
    constexpr float RepairShare = 1.5f, AdvancedRepair = 3;
    float cost = static_cast<float>(price) * (1 - RepairPricedCondition(condition)) * RepairShare;
    if (techLevel > difficulty + 1) cost *= AdvancedRepair;
    int days = condition > 0.85f ? 1 : condition > 0.7f ? 3 : condition > 0.5f ? 5 : 7;
    return {static_cast<int>(cost), days};
}

ShopTerms OrderTerms(int price, int techLevel, int difficulty) {
    constexpr int OrderShare = 3, OrderDays = 4;
    constexpr int RareLevel = 10, RareShare = 5, RareDays = 30;
    constexpr int AdvancedShare = 2, AdvancedDays = 14;
    int cost = OrderShare * price;
    if (techLevel > RareLevel) return {cost * RareShare, RareDays};
    if (techLevel > difficulty + 1) return {cost * AdvancedShare, AdvancedDays};
    return {cost, OrderDays};
}

float TruncateIfAboveOne(float value) { return value > 1 ? std::trunc(value) : value; }

std::string FormatMoney(int amount) {
    if (amount == 0) return "0";
    // Widened first, so that the most negative amount has a magnitude too.
    std::int64_t left = amount < 0 ? -static_cast<std::int64_t>(amount) : amount;
    std::string text;
    while (left > 0) {
        int group = static_cast<int>(left % 1000);
        left /= 1000;
        text.insert(0, left > 0 ? fmt::format(" {:03d}", group) : std::to_string(group));
    }
    return amount < 0 ? "-" + text : text;
}

ShopRow* Shop::FindRow(const ItemType& type) {
    for (ShopRow& row : Rows)
        if (row.Type == &type) return &row;
    return nullptr;
}

const ShopRow* Shop::FindRow(const ItemType& type) const {
    for (const ShopRow& row : Rows)
        if (row.Type == &type) return &row;
    return nullptr;
}

bool Shop::Holds(const Item* item) const {
    for (const auto& own : Items)
        if (own.get() == item) return item != nullptr;
    return false;
}

void ShopEconomy::Load(TextReader& reader, const ItemDatabase& types) {
    Money = reader.GetInt();
    while (reader.FindKeyword("Shop")) {
        Shop shop;
        shop.Name = reader.ReadDelimited('"');
        while (reader.HasMoreData() && !reader.TestKeyword("End")) {
            std::string name = reader.ReadDelimited('"');
            if (name.empty()) break;
            ShopRow row;
            row.Type = types.Find(name);
            row.Stock = row.RestockStock = std::max(reader.GetInt(), 0);
            row.Price = row.RestockPrice = std::max(reader.GetInt(), 0);
            if (!row.Type) {
                FileError error =
                    reader.ErrorHere("no item type \"" + name + "\" in shop \"" + shop.Name + "\"");
                LogMessage(LogLevel::Important, "{}", error.Text());
                m_Errors.push_back(std::move(error));
                continue;
            }
            shop.Rows.push_back(row);
        }
        Shops.push_back(std::move(shop));
    }
}

Shop* ShopEconomy::FindShop(std::string_view name) {
    for (Shop& shop : Shops)
        if (shop.Name == name) return &shop;
    return nullptr;
}

int ShopEconomy::BuyPrice(const ShopRow& row, float condition) const {
    return static_cast<int>(std::lround(row.BasePrice() * condition * BuyFactor * GlobalFactor));
}

namespace {

float TypeBase(const Shop& shop, const ItemType& type) {
    const ShopRow* row = shop.FindRow(type);
    return row ? row->BasePrice() : static_cast<float>(type.Price);
}

// The items of a pouch that count toward its price.
constexpr std::size_t MaxPricedItems = 256;

// A type's price is that of a full box: loose rounds cost their share of it.
float RoundsValue(const Shop& shop, const ItemType& ammo, int rounds) {
    return ammo.Capacity > 0 ? TypeBase(shop, ammo) * static_cast<float>(rounds) /
                                   static_cast<float>(ammo.Capacity)
                             : 0;
}

// The item and its parts, each priced at its type's base price in the shop and its condition,
// the rounds in it, and what it holds (a pouch is sold with its magazines).
float PartsValue(const Shop& shop, const Item& item) {
    if (item.Kind() == ItemKind::Ammunition)
        return RoundsValue(shop, item.Type(), item.GetRounds());
    float value = TypeBase(shop, item.Type()) * item.GetCondition();
    for (const RoundStack& stack : item.Stacks())
        if (stack.Ammo) value += RoundsValue(shop, *stack.Ammo, stack.Count);
    if (item.Clip()) value += PartsValue(shop, *item.Clip());
    for (const auto& attachment : item.Attachments()) value += PartsValue(shop, *attachment);
    if (const ItemContainer* contents = item.Contents())
        for (const Item* held : contents->CollectItems(MaxPricedItems, false, false))
            value += PartsValue(shop, *held);
    return value;
}

}  // namespace

int ShopEconomy::BuyPrice(const Shop& shop, const Item& item) const {
    return static_cast<int>(std::lround(PartsValue(shop, item) * BuyFactor * GlobalFactor));
}

int ShopEconomy::SellPrice(const Shop& shop, const Item& item) const {
    return static_cast<int>(std::lround(PartsValue(shop, item) * SellFactor * GlobalFactor));
}

bool ShopEconomy::PriceDeal(const Shop& shop, const DealOffer& offer, int& balance) const {
    balance = 0;
    std::vector<int> wanted(shop.Rows.size(), 0);
    for (const DealOffer::Purchase& purchase : offer.Buying) {
        if (purchase.Row < 0 || purchase.Row >= static_cast<int>(shop.Rows.size()) ||
            purchase.Count <= 0)
            return false;
        const ShopRow& row = shop.Rows[static_cast<std::size_t>(purchase.Row)];
        wanted[static_cast<std::size_t>(purchase.Row)] += purchase.Count;
        if (!row.Available || wanted[static_cast<std::size_t>(purchase.Row)] > row.Stock)
            return false;
        balance -= BuyPrice(row) * purchase.Count;
    }
    for (std::size_t i = 0; i < offer.BuyingItems.size(); ++i) {
        const Item* item = offer.BuyingItems[i];
        if (!shop.Holds(item)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (offer.BuyingItems[j] == item) return false;
        balance -= BuyPrice(shop, *item);
    }
    for (const auto& item : offer.Selling) {
        if (!item) return false;
        balance += SellPrice(shop, *item);
    }
    return true;
}

DealResult ShopEconomy::MakeDeal(Shop& shop, DealOffer& offer) {
    DealResult result;
    int balance = 0;
    if (!PriceDeal(shop, offer, balance) || Money + balance < 0) return result;
    int paid = 0;
    for (const DealOffer::Purchase& purchase : offer.Buying) {
        ShopRow& row = shop.Rows[static_cast<std::size_t>(purchase.Row)];
        paid += BuyPrice(row) * purchase.Count;
        row.Stock -= purchase.Count;
        for (int i = 0; i < purchase.Count; ++i) {
            auto item = std::make_unique<Item>(*row.Type);
            item->SetRounds(row.Type->Capacity);
            result.Bought.push_back(std::move(item));
        }
    }
    for (const Item* wanted : offer.BuyingItems) {
        paid += BuyPrice(shop, *wanted);
        for (auto it = shop.Items.begin(); it != shop.Items.end(); ++it) {
            if (it->get() != wanted) continue;
            result.Bought.push_back(std::move(*it));
            shop.Items.erase(it);
            break;
        }
    }
    // The newest sale heads the shop's own items.
    for (auto& item : offer.Selling) shop.Items.insert(shop.Items.begin(), std::move(item));
    offer.Selling.clear();
    offer.BuyingItems.clear();
    Money += balance;
    PaidToShops += paid;
    PaidByShops += balance + paid;
    result.Balance = balance;
    result.Done = true;
    return result;
}

bool ShopEconomy::Charge(int cost, int balance) {
    if (cost < 0 || Money + balance < cost) return false;
    Money -= cost;
    PaidToShops += cost;
    return true;
}

void ShopEconomy::Restock() {
    for (Shop& shop : Shops)
        for (ShopRow& row : shop.Rows) {
            row.Stock = row.RestockStock;
            row.Price = row.RestockPrice;
        }
}

void ShopEconomy::Advance(float seconds) {
    seconds = std::max(seconds, 0.0f);
    SinceRestock += seconds;
    while (SinceRestock >= RestockSeconds) {
        SinceRestock -= RestockSeconds;
        Restock();
    }
    SinceDay += seconds;
    while (SinceDay >= DaySeconds) {
        SinceDay -= DaySeconds;
        PassDay();
    }
}

int ShopEconomy::TradePrice(const Shop* shop, const ItemType& type) const {
    if (shop)
        for (const ShopRow& row : shop->Rows)
            if (row.Type == &type) return static_cast<int>(TruncateIfAboveOne(row.BasePrice()));
    return type.Price;
}

void ShopEconomy::PassDay() {
    for (ShopJob& job : m_Jobs)
        if (job.DaysLeft > 0) --job.DaysLeft;
}

void ShopEconomy::AddJob(ShopJob::Kind what, std::unique_ptr<Item> item, int days) {
    if (item) m_Jobs.push_back({what, std::move(item), days});
}

std::vector<const Item*> ShopEconomy::ReadyItems() const {
    std::vector<const Item*> ready;
    for (const ShopJob& job : m_Jobs)
        if (job.Ready()) ready.push_back(job.Held.get());
    return ready;
}

std::unique_ptr<Item> ShopEconomy::TakeReady(const Item* item) {
    for (auto it = m_Jobs.begin(); it != m_Jobs.end(); ++it) {
        if (it->Held.get() != item || !it->Ready()) continue;
        std::unique_ptr<Item> taken = std::move(it->Held);
        m_Jobs.erase(it);
        return taken;
    }
    return nullptr;
}

ShopEconomy& EconomyRecord::Get() {
    if (!m_Economy) {
        m_Economy = std::make_unique<ShopEconomy>();
        TextReader reader(GamePath("INI\\Economy.ini"));
        if (reader.HasSource()) m_Economy->Load(reader, ItemTypes());
    }
    return *m_Economy;
}

ShopEconomy& GameEconomy() { return GameEconomyRecord().Get(); }

void AdvanceEconomy(float gameSeconds) { GameEconomy().Advance(gameSeconds); }

void ForgetEconomy() { GameEconomyRecord().Forget(); }

}  // namespace w9
