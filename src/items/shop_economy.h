// The shops and the party's money. Each shop row holds a stock and a price now, and the stock and
// price that the weekly restock brings back; beside its rows a shop keeps the very items sold to
// it. A deal moves items and money together or not at all, and every coin the party pays or gets
// is counted on the shops' side too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/text_reader.h"
#include "items/item.h"

namespace w9 {

class ItemDatabase;

struct ShopRow {
    const ItemType* Type = nullptr;
    int Stock = 0;
    int Price = 0;
    int RestockStock = 0;
    int RestockPrice = 0;
    float Factor = 1;
    bool Available = true;

    // (0.7 x price now + 0.3 x restock price) x factor.
    float BasePrice() const;
};

struct Shop {
    std::string Name;
    std::vector<ShopRow> Rows;
    // The shop's own items, newest first: what the party sold it, as it was (clip, rounds,
    // attachments and wear), and single pieces that quests give it. The restock leaves them.
    std::vector<std::unique_ptr<Item>> Items;

    ShopRow* FindRow(const ItemType& type);
    const ShopRow* FindRow(const ItemType& type) const;
    bool Holds(const Item* item) const;
};

// What the player buys (rows and counts, and the shop's own items) and sells in one deal.
struct DealOffer {
    struct Purchase {
        int Row = 0;
        int Count = 0;
    };
    std::vector<Purchase> Buying;
    std::vector<const Item*> BuyingItems;
    std::vector<std::unique_ptr<Item>> Selling;
};

// An item the shops keep for the party, in for repair or ordered: it waits its days, then the
// party takes it from any shop for nothing.
struct ShopJob {
    enum class Kind { Repair, Order };
    Kind What = Kind::Repair;
    std::unique_ptr<Item> Held;
    int DaysLeft = 0;
    bool Ready() const { return DaysLeft <= 0; }
};

// What a repair or an order costs and how long it takes.
struct ShopTerms {
    int Cost = 0;
    int Days = 0;
};
// The condition a repair is priced from: rounded down to 0.9, 0.75 or 0.5 when above one of
// them.
float RepairPricedCondition(float condition);
// price x (1 - priced condition) x 1.5, three times that for an item above the difficulty
// + 1; the days are 1, 3, 5 or 7 as the condition is above 0.85, 0.7, 0.5 or not.
ShopTerms RepairTerms(int price, float condition, int techLevel, int difficulty);
// 3 x price and 4 days; x 5 and 30 days above level 10, else x 2 and 14 days above the
// difficulty + 1.
ShopTerms OrderTerms(int price, int techLevel, int difficulty);
// The whole part of a value above 1; a value of 1 or less stays as it is.
float TruncateIfAboveOne(float value);
// An amount of money in groups of three digits parted by blanks, with no leading zeros:
// 1234567 reads "1 234 567", 0 reads "0", and a debt has a minus sign before its digits.
std::string FormatMoney(int amount);

struct DealResult {
    bool Done = false;
    int Balance = 0;  // money the player gains; negative when paying
    std::vector<std::unique_ptr<Item>> Bought;
};

class ShopEconomy {
public:
    static constexpr float RestockSeconds = 604800.0f;
    static constexpr float DaySeconds = 86400.0f;

    int Money = 0;
    // What the party has paid the shops (deals, repairs, orders) and what the shops have paid
    // it, so that money + paid out - paid in stays the same over any trade. Quests may add to
    // either.
    int PaidToShops = 0;
    int PaidByShops = 0;
    float GlobalFactor = 1;
    float BuyFactor = 1;      // the player pays price x condition x this
    float SellFactor = 0.5f;  // the player gets price x condition x this
    // How the quest opened the shop screen last (0 or 1), and whether the trunks of the party's
    // cars standing there take part in the trade.
    int ShopMode = 0;
    bool CarItemsInTrade = false;
    std::vector<Shop> Shops;

    // Start money, then per shop: "Shop" quoted name, rows of quoted type, stock, price, up to
    // "End". Rows of unknown types are reported and left out.
    void Load(TextReader& reader, const ItemDatabase& types);
    const std::vector<FileError>& Errors() const { return m_Errors; }

    Shop* FindShop(std::string_view name);
    int BuyPrice(const ShopRow& row, float condition = 1) const;
    // What an item with its clip, rounds and attachments costs the party, and what it brings:
    // each part at its type's price in the shop and its own condition, rounds at their share of
    // a full box.
    int BuyPrice(const Shop& shop, const Item& item) const;
    int SellPrice(const Shop& shop, const Item& item) const;
    // The balance of a deal, or false when a row or count is not on offer.
    bool PriceDeal(const Shop& shop, const DealOffer& offer, int& balance) const;
    // Moves money and items when the deal is on offer and affordable; otherwise nothing changes
    // and the sold items stay in the offer. Sold items join the shop's own items as they are.
    DealResult MakeDeal(Shop& shop, DealOffer& offer);
    // The party pays for a repair or an order; false (and nothing paid) beyond its money and
    // the balance of the deal on the table.
    bool Charge(int cost, int balance = 0);
    // Game time: every week the shops restock, every day repairs and orders wait a day less.
    void Advance(float seconds);

    // The price a shop asks for a type before its buy factor: its row's base price, the
    // type's list price where it has none.
    int TradePrice(const Shop* shop, const ItemType& type) const;
    // Repairs and orders wait a day less; the ready ones stay until taken.
    void PassDay();
    // Game seconds since the last restock and since the last day's end.
    float SinceRestock = 0;
    float SinceDay = 0;
    void AddJob(ShopJob::Kind what, std::unique_ptr<Item> item, int days);
    std::vector<const Item*> ReadyItems() const;
    // Hands a ready item over, or none when it is not ready or not held.
    std::unique_ptr<Item> TakeReady(const Item* item);
    const std::vector<ShopJob>& Jobs() const { return m_Jobs; }

private:
    void Restock();

    std::vector<ShopJob> m_Jobs;
    std::vector<FileError> m_Errors;
};

// The running game's economy: read from the economy file on first use and forgotten when a new
// game starts. The world holds one from set-up to shutdown.
class EconomyRecord {
public:
    ShopEconomy& Get();
    void Forget() { m_Economy.reset(); }

private:
    std::unique_ptr<ShopEconomy> m_Economy;
};

EconomyRecord& GameEconomyRecord();
// The economy of the running game.
ShopEconomy& GameEconomy();

}  // namespace w9
