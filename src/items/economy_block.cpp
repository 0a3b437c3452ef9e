// The shops' economy in a save. The items that the shops keep for the party are written with
// the item records.
#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/economy.h"
#include "items/item_database.h"
#include "items/shop_economy.h"

namespace w9 {

namespace {

// More shops and rows than a save may claim.
constexpr int MaxShops = 1000;
constexpr int MaxRows = 10000;

void Float(TextStream& out, std::string_view key, float value) {
    out.WriteKeyword(key, false);
    out.WriteFloat(value);
}

void Int(TextStream& out, std::string_view key, int value) {
    out.WriteKeyword(key, false);
    out.WriteInt(value);
}

float Finite(float value, float otherwise) { return std::isfinite(value) ? value : otherwise; }

}  // namespace

void WriteEconomyBlock(TextStream& out) {
    const ShopEconomy& economy = GameEconomy();
    out.WriteKeyword("Economy");
    Int(out, "Money", economy.Money);
    Int(out, "PaidToShops", economy.PaidToShops);
    Int(out, "PaidByShops", economy.PaidByShops);
    out.WriteNewLine();
    Float(out, "GlobalFactor", economy.GlobalFactor);
    Float(out, "BuyFactor", economy.BuyFactor);
    Float(out, "SellFactor", economy.SellFactor);
    Float(out, "SinceRestock", economy.SinceRestock);
    Float(out, "SinceDay", economy.SinceDay);
    for (const Shop& shop : economy.Shops) {
        out.WriteKeyword("Shop");
        out.WriteQuoted(shop.Name);
        for (const ShopRow& row : shop.Rows) {
            out.WriteKeyword("Row");
            out.WriteQuoted(row.Type ? row.Type->Name : std::string());
            out.WriteInt(row.Stock);
            out.WriteInt(row.Price);
            out.WriteInt(row.RestockStock);
            out.WriteInt(row.RestockPrice);
            out.WriteFloat(row.Factor);
            out.WriteByte(row.Available ? 1 : 0);
        }
    }
    out.WriteKeyword("End_Economy");
}

std::optional<std::string> ReadEconomyBlock(TextReader& in) {
    if (!in.TestKeyword("Economy")) return "\"Economy\" missing";
    ShopEconomy& economy = GameEconomy();
    in.SkipKeyword("Money");
    economy.Money = in.GetInt();
    in.SkipKeyword("PaidToShops");
    economy.PaidToShops = in.GetInt();
    in.SkipKeyword("PaidByShops");
    economy.PaidByShops = in.GetInt();
    in.SkipKeyword("GlobalFactor");
    economy.GlobalFactor = Finite(in.GetFloat(), 1);
    in.SkipKeyword("BuyFactor");
    economy.BuyFactor = Finite(in.GetFloat(), 1);
    in.SkipKeyword("SellFactor");
    economy.SellFactor = Finite(in.GetFloat(), 0.5f);
    in.SkipKeyword("SinceRestock");
    economy.SinceRestock = Finite(in.GetFloat(), 0);
    in.SkipKeyword("SinceDay");
    economy.SinceDay = Finite(in.GetFloat(), 0);
    std::vector<Shop> shops;
    while (in.TestKeyword("Shop")) {
        if (shops.size() >= MaxShops) return "too many shops";
        Shop shop;
        shop.Name = in.ReadDelimited();
        while (in.TestKeyword("Row")) {
            if (shop.Rows.size() >= MaxRows) return "too many rows";
            ShopRow row;
            std::string type = in.ReadDelimited();
            row.Type = ItemTypes().Find(type);
            row.Stock = std::max(in.GetInt(), 0);
            row.Price = std::max(in.GetInt(), 0);
            row.RestockStock = std::max(in.GetInt(), 0);
            row.RestockPrice = std::max(in.GetInt(), 0);
            row.Factor = Finite(in.GetFloat(), 1);
            row.Available = in.GetInt() != 0;
            // A type that the game no longer has is left out.
            if (row.Type) shop.Rows.push_back(row);
        }
        shops.push_back(std::move(shop));
    }
    if (!in.TestKeyword("End_Economy")) return "\"End_Economy\" missing";
    // The shops' own items stay with the shops of the same name.
    for (Shop& shop : shops) {
        if (Shop* old = economy.FindShop(shop.Name)) shop.Items = std::move(old->Items);
    }
    economy.Shops = std::move(shops);
    return std::nullopt;
}

}  // namespace w9
