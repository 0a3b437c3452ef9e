// Shop prices, deals and the weekly restock.
#include "items/shop_economy.h"

#include <cmath>

#include "core/base/log.h"
#include "items/economy.h"
#include "items/item_database.h"

namespace w9 {

namespace {

constexpr float CurrentPriceShare = 0.7f;
constexpr float RestockPriceShare = 0.3f;

std::unique_ptr<ShopEconomy>& EconomySlot() {
    static std::unique_ptr<ShopEconomy> economy;
    return economy;
}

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

ShopRow* Shop::FindRow(const ItemType& type) {
    for (ShopRow& row : Rows)
        if (row.Type == &type) return &row;
    return nullptr;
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

int ShopEconomy::SellPrice(const ItemType& type, const Shop& shop, float condition) const {
    float base = static_cast<float>(type.Price);
    for (const ShopRow& row : shop.Rows)
        if (row.Type == &type) base = row.BasePrice();
    return static_cast<int>(std::lround(base * condition * SellFactor * GlobalFactor));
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
    for (const auto& item : offer.Selling) {
        if (!item) return false;
        balance += SellPrice(item->Type(), shop, item->GetCondition());
    }
    return true;
}

DealResult ShopEconomy::MakeDeal(Shop& shop, DealOffer& offer) {
    DealResult result;
    int balance = 0;
    if (!PriceDeal(shop, offer, balance) || Money + balance < 0) return result;
    for (const DealOffer::Purchase& purchase : offer.Buying) {
        ShopRow& row = shop.Rows[static_cast<std::size_t>(purchase.Row)];
        row.Stock -= purchase.Count;
        for (int i = 0; i < purchase.Count; ++i) {
            auto item = std::make_unique<Item>(*row.Type);
            item->SetRounds(row.Type->Capacity);
            result.Bought.push_back(std::move(item));
        }
    }
    for (auto& item : offer.Selling) {
        ShopRow* row = shop.FindRow(item->Type());
        if (!row) {
            shop.Rows.push_back(
                ShopRow{&item->Type(), 0, item->Type().Price, 0, item->Type().Price});
            row = &shop.Rows.back();
        }
        ++row->Stock;
    }
    offer.Selling.clear();
    Money += balance;
    result.Balance = balance;
    result.Done = true;
    return result;
}

void ShopEconomy::Restock() {
    for (Shop& shop : Shops)
        for (ShopRow& row : shop.Rows) {
            row.Stock = row.RestockStock;
            row.Price = row.RestockPrice;
        }
}

void ShopEconomy::Advance(float seconds) {
    m_SinceRestock += std::max(seconds, 0.0f);
    while (m_SinceRestock >= RestockSeconds) {
        m_SinceRestock -= RestockSeconds;
        Restock();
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

ShopEconomy& GameEconomy() {
    auto& slot = EconomySlot();
    if (!slot) {
        slot = std::make_unique<ShopEconomy>();
        TextReader reader(GamePath("INI\\Economy.ini"));
        if (reader.HasSource()) slot->Load(reader, ItemTypes());
    }
    return *slot;
}

void AdvanceEconomy(float gameSeconds) { GameEconomy().Advance(gameSeconds); }

void PassEconomyDay() { GameEconomy().PassDay(); }

void ForgetEconomy() { EconomySlot().reset(); }

}  // namespace w9
