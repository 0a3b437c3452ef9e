// An item and a container as saves keep them: the item from "Item" and its type's name to
// "EndOfItem" with its wear and what its kind holds (a weapon's clip and attachments, armour
// zones and plates, rounds, uses, cards) and the record of its kind (a grenade's fuse); the
// container as its layout and the items of each pocket and pin at their cells. Saves are shared
// and edited by players: a record that names no known type, holds what its item cannot hold or
// puts items where they do not fit is refused.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "items/container.h"

namespace w9 {

class TextReader;
class TextStream;

// The type of an item by its name, or none.
using ItemTypeByName = std::function<const ItemType*(std::string_view name)>;
// The game's item types.
const ItemTypeByName& GameItemTypesByName();

// Items inside items (a weapon's clip, its attachments, an armour's plates) are read this deep
// at most.
inline constexpr int MaxSavedItemDepth = 3;
// A container holds at most this many pockets and a pocket this many items in a save.
inline constexpr int MaxSavedPockets = 128;
inline constexpr int MaxSavedPocketItems = MaxPocketCells * MaxPocketCells;

void WriteItemRecord(const Item& item, TextStream& out);
// Reads the record that starts with "Item"; none for a damaged one.
std::unique_ptr<Item> ReadItemRecord(TextReader& in, const ItemTypeByName& types);
std::unique_ptr<Item> ReadItemRecord(TextReader& in);

// The layout slot of the container (DollLayoutSlot for a character's), then "Pockets" and "Pins"
// with the items of each. The pins are the pockets behind the layout's own.
void WriteContainerRecord(const ItemContainer& container, int layoutSlot, TextStream& out);
// Rebuilds the container of the layout from the game's pocket layouts, or, where the record
// does not match the layout, from the kinds and sizes that the record keeps; none for a damaged
// record.
std::unique_ptr<ItemContainer> ReadContainerRecord(TextReader& in, const ItemTypeByName& types);
std::unique_ptr<ItemContainer> ReadContainerRecord(TextReader& in);

}  // namespace w9
