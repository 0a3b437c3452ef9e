// The shop's services on the party's items, asked for from the context menu on the shop
// screen: a repair for money, and an order of a new item of the same type. Both wait their
// days in the shops and are then offered to the party for nothing.
#pragma once

#include <memory>
#include <string>

#include "items/shop_economy.h"

namespace w9 {

class Item;
class Monster;
class ShopWindow;

// The cost and the days of the item's repair, and of an order of a new item of the type.
ShopTerms RepairTermsAt(const ShopWindow& shop, const Item& item);
ShopTerms OrderTermsAt(const ShopWindow& shop, const ItemType& type);
// The questions as the player reads them; a repair done at once names no days.
std::string RepairQuestion(const ItemType& type, const ShopTerms& terms, bool atOnce);
std::string OrderQuestion(const ItemType& type, const ShopTerms& terms);

enum class ShopAnswer { Done, TooPoor };
// balance: what the deal on the shop screen brings the party (negative when it pays), which
// the money must also cover. The party pays, and the item is repaired at once or taken from
// its owner into the repair list; when the party cannot pay nothing changes.
ShopAnswer PayForRepair(ShopEconomy& economy, int balance, Monster& owner, Item& item,
                        const ShopTerms& terms, bool atOnce);
// The party pays and the item goes into the order list; when the party cannot pay the item is
// not made.
ShopAnswer PayForOrder(ShopEconomy& economy, int balance, std::unique_ptr<Item> item,
                       const ShopTerms& terms);
// A new item of the type as the shop delivers it: a box comes full, and a clip full of the first
// rounds of its calibre.
std::unique_ptr<Item> NewOrderedItem(const ItemType& type);

// The menu's commands: the question, then the payment.
void RepairAtShop(ShopWindow& shop, Monster& owner, Item& item);
void OrderAtShop(ShopWindow& shop, const Item& item);

}  // namespace w9
