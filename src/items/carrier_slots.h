// Two ways of dropping one item onto another: slot gear (a plate, a pouch) into one of the five
// carrier slots of a body armour, and one stack of cards onto another. Both can be tried first
// as a dry run; the dry run changes nothing, except that two card stacks too big to become one
// share their units out in a dry run as well.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "items/item.h"

namespace w9 {

// A stack of cards holds at most this many.
inline constexpr int MaxCardStack = 10;

// The carrier's slot that the gear goes into: the first free slot that has a capacity, else the
// last slot with a capacity; -1 when the carrier has none.
int ChooseCarrierSlot(const Item& carrier);

// The gear goes into the carrier's slot: into a free one it is taken and the carrier is
// answered; out of a full one the gear and the slot's item change places (gear then holds the
// displaced item), changed is set and null answered. A dry run answers the same and sets changed
// the same, but moves nothing. Null without a slot.
Item* PutIntoCarrierSlot(Item& carrier, std::unique_ptr<Item>& gear, bool& changed, bool dryRun);

bool IsCreditCard(const ItemType& type);
// The card units of an item by class (first, second, third) and their total; 0 for non-cards.
int GetCreditCardClass(const Item& item, int& first, int& second, int& third);
void SetCreditCardClass(Item& item, int first, int second, int third);

// The stack from joins the stack into when both fit in one (answers into; from is then to be
// discarded by the caller, outside a dry run); otherwise units move from from into into until it
// holds ten, third class first, changed is set and null answered, in a dry run too.
Item* MergeCardStacks(Item& into, Item& from, bool& changed, bool dryRun);

// One item dropped onto another: combined with it (a clip into a weapon, a box into a clip, an
// attachment onto a weapon), slotted into it (gear into a body armour), merged with it (cards) or
// put into what it holds (a pouch, a pack).
// Answers whether either changed; the dropped item then keeps what is left over or comes back
// (an old clip, the rest of a box, a displaced plate), or becomes none. An emptied box is gone.
bool DropItemOnto(Item& onto, std::unique_ptr<Item>& dropped);

}  // namespace w9
