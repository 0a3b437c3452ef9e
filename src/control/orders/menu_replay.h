// Menu commands given on the main character's items while the player plans its orders: each is
// tried out at once and kept in the planned queue, which carries it out again on the same item.
#pragma once

#include <optional>
#include <string>

#include "monster/actions/action_records.h"

namespace w9 {

class Item;
class Monster;

// A menu command given on an item of the character's pockets while planning, as its queue keeps
// it: the item's pocket, type and place among the pocket's items of that type. None when the
// item is in none of the character's pockets.
std::optional<MenuCommandRecord> RecordMenuCommand(const Monster& owner, const Item& item,
                                                   int command);
// The place of the conversion into that type among those that the character's toolkit offers
// for the item, or -1.
int ConversionPlace(Monster& owner, const Item& item, const std::string& into);
// The item of the character's pockets that the record names, or null.
Item* FindRecordedItem(Monster& owner, const MenuCommandRecord& record);
// The recorded command carried out again on its item; what it takes out of the item becomes the
// character's item in transit when a step of the queue puts it down, else it goes into his
// pockets (at his feet when they are full). False when the item is not there (nothing is done).
bool ReplayMenuCommand(Monster& owner, const MenuCommandRecord& record);

}  // namespace w9
