// Repairs and orders at the shop.
#include "control/orders/shop_commands.h"

#include <fmt/format.h>

#include "control/inventory/shop_window.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/monster.h"

namespace w9 {
namespace {

// Local texts.
constexpr int TooPoorForRepair = 43;
constexpr int RepairAsked = 44;
constexpr int TooPoorForOrder = 945;
constexpr int OrderAsked = 1056;

const GameComplexity* Complexity() { return Installed<GameComplexity>::Find(); }

int Difficulty() {
    const GameComplexity* complexity = Complexity();
    return complexity ? complexity->Level() : GameComplexity::DefaultLevel;
}

bool RepairsAtOnce() {
    const GameComplexity* complexity = Complexity();
    return complexity && complexity->Flag(ComplexityFlag::SimpleRepair);
}

}  // namespace

ShopTerms RepairTermsAt(const ShopWindow& shop, const Item& item) {
    int price = GameEconomy().TradePrice(shop.TradersShop(), item.Type());
    return RepairTerms(price, item.GetCondition(), item.Type().TechLevel, Difficulty());
}

ShopTerms OrderTermsAt(const ShopWindow& shop, const ItemType& type) {
    return OrderTerms(GameEconomy().TradePrice(shop.TradersShop(), type), type.TechLevel,
                      Difficulty());
}

std::string RepairQuestion(const ItemType& type, const ShopTerms& terms, bool atOnce) {
    std::string text = FormatDataText(GetLocalString(RepairAsked), type.Name, terms.Cost).Text;
    if (!atOnce) text += " " + std::to_string(terms.Days);
    return text;
}

std::string OrderQuestion(const ItemType& type, const ShopTerms& terms) {
    return FormatDataText(GetLocalString(OrderAsked), type.Name, terms.Cost).Text + " " +
           std::to_string(terms.Days);
}

ShopAnswer PayForRepair(ShopEconomy& economy, int balance, Monster& owner, Item& item,
                        const ShopTerms& terms, bool atOnce) {
    if (terms.Cost > economy.Money + balance) return ShopAnswer::TooPoor;
    ItemContainer* inventory = owner.Inventory();
    std::unique_ptr<Item> taken;
    if (!atOnce) {
        taken = inventory ? inventory->Remove(&item) : nullptr;
        // An item its owner no longer holds is not the party's to repair.
        if (!taken) return ShopAnswer::Done;
        owner.AttachHandModel(owner.ItemInHand());
    }
    economy.Charge(terms.Cost, balance);
    item.Restore();
    if (taken) economy.AddJob(ShopJob::Kind::Repair, std::move(taken), terms.Days);
    return ShopAnswer::Done;
}

ShopAnswer PayForOrder(ShopEconomy& economy, int balance, std::unique_ptr<Item> item,
                       const ShopTerms& terms) {
    if (!economy.Charge(terms.Cost, balance)) return ShopAnswer::TooPoor;
    economy.AddJob(ShopJob::Kind::Order, std::move(item), terms.Days);
    return ShopAnswer::Done;
}

std::unique_ptr<Item> NewOrderedItem(const ItemType& type) {
    auto item = std::make_unique<Item>(type);
    // A clip and a box come with their rounds; a weapon is delivered as it is.
    if (type.Kind == ItemKind::Ammunition || type.Kind == ItemKind::Clip)
        FillWithDefaultRounds(*item);
    return item;
}

void RepairAtShop(ShopWindow& shop, Monster& owner, Item& item) {
    bool atOnce = RepairsAtOnce();
    ShopTerms terms = RepairTermsAt(shop, item);
    int answer =
        ShowMessageBox(RepairQuestion(item.Type(), terms, atOnce), BoxAnswer::Yes | BoxAnswer::No);
    if (answer != BoxAnswer::Yes) return;
    std::string name = item.Type().Name;
    if (PayForRepair(GameEconomy(), shop.Balance(), owner, item, terms, atOnce) ==
        ShopAnswer::TooPoor) {
        ShowMessageBox(GetLocalString(TooPoorForRepair), BoxAnswer::Ok);
        return;
    }
    shop.ShowMessage(atOnce ? fmt::format("Repaired {} for $ {}", name, terms.Cost)
                            : fmt::format("{} in for repair: ready in {} days", name, terms.Days));
}

void OrderAtShop(ShopWindow& shop, const Item& item) {
    ShopTerms terms = OrderTermsAt(shop, item.Type());
    int answer = ShowMessageBox(OrderQuestion(item.Type(), terms), BoxAnswer::Yes | BoxAnswer::No);
    if (answer != BoxAnswer::Yes) return;
    if (PayForOrder(GameEconomy(), shop.Balance(), NewOrderedItem(item.Type()), terms) ==
        ShopAnswer::TooPoor) {
        ShowMessageBox(GetLocalString(TooPoorForOrder), BoxAnswer::Ok);
        return;
    }
    shop.ShowMessage(fmt::format("{} ordered: here in {} days", item.Type().Name, terms.Days));
}

}  // namespace w9
