// The records that an item's save keeps for its kind: a grenade's fuse and effect, a mine, a heat
// source, a container's contents. Items write and read them through these.
#pragma once

namespace w9 {

class Item;
class TextReader;
class TextStream;

// The record of the item's kind, when its kind has one.
void WriteItemSubRecord(const Item& item, TextStream& out);
// False for a damaged record.
bool ReadItemSubRecord(Item& item, TextReader& in);

}  // namespace w9
