// The packed form of an item, in which it crosses the network inside the messages that hand an
// item from one peer to another: its type by index, its cell, what its kind keeps (a weapon's
// wear, clip and attachments, armour zones and plates, the rounds of a clip or a box), and its
// explosive state. Received bytes are untrusted: a cut-off record, an unknown type or a content
// the item cannot hold gives no item.
#pragma once

#include <functional>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "items/container.h"

namespace w9 {

// The type of an item by its index, or none.
using ItemTypeLookup = std::function<const ItemType*(int index)>;
// The game's item types.
const ItemTypeLookup& GameItemTypes();

// Items inside items (a weapon's clip, an armour's plates, what a pack holds) are read this
// deep at most.
inline constexpr int MaxPackedItemDepth = 3;

// Appends the item with its contents, lying at the cell (0 to 15).
void PackItem(ByteWriter& out, const Item& item, int cellX = 0, int cellY = 0);
// Reads one packed item; Held is none (and the reader failed) when it cannot be read.
PlacedItem UnpackItem(ByteReader& in, const ItemTypeLookup& types);
// The same with the game's item types.
PlacedItem UnpackItem(ByteReader& in);

}  // namespace w9
