// Items of a character's pockets as the messages between players name them: by where they lie,
// so that every peer finds its own copy. A pocket whose content changed sends its item to the
// others, who put that item in the same place of the same character's pocket.
#pragma once

#include <optional>

#include "core/files/byte_reader.h"
#include "items/container.h"
#include "items/item_packing.h"
#include "multiplayer/message_builders.h"

namespace w9 {

class Monster;

// Where the item lies in the character's pockets; pocket kind 0 when no pocket holds it.
ItemLocation DescribeItemLocation(const Item& item, const Monster& character);
// The pocket that a location names in the character's pockets, or none.
Pocket* FindPocketAt(const ItemLocation& location, Monster& character);
// The item lying at the location's cell, or none.
Item* FindItemAt(const ItemLocation& location, Monster& character);
// A packed location read back; none (and the reader failed) when cut short.
std::optional<ItemLocation> UnpackItemLocation(ByteReader& in);

// Takes out of the character's pockets the first item that packs as the given one does (its
// copy on this peer); none when no pocket holds one.
std::unique_ptr<Item> TakeItemLike(Monster& character, const Item& item);

// The item now at the location (none: the place was emptied), in its packed form.
MessageNode BuildItemMovedMessage(int character, const ItemLocation& location, const Item* item);
// The content of the character's pocket of that kind changed: the others are told what its first
// item now is.
void ReportPocketContent(const Monster& character, PocketKind kind);
// Puts the item of a received message into the named place, or empties the place; false when the
// message does not read, names nobody here, or comes from another side than the character's.
bool ApplyItemMovedMessage(const MessageNode& node);
// The same with the item made from the types given.
bool ApplyItemMovedMessage(const MessageNode& node, const ItemTypeLookup& types);

// A grenade in a character's pockets whose pin may be pulled: a thrown one that is not live yet.
bool MayArmInPockets(const Item& item);
// The character pulls the pin of the grenade in its pockets (the item command, message kind 51).
// The machine that decides (a server, or a game without a network) arms it at once under a new
// ground-object id and tells the others; a client asks the server and waits for its word, the
// item pending meanwhile. False when the item may not be armed.
bool RequestItemCommand(Monster& character, Item& item);
// A received item command: the grenade at the location in the character's pockets is armed with
// the id that the server chose. On the server a player names only its own side's characters,
// and one whose grenade cannot be armed hears so (value -1), which ends its wait. False when the
// message was ignored.
bool ApplyItemCommandMessage(const MessageNode& node);
// The character takes the stimulant in its pockets (the item use, message kind 52). The machine
// that decides (a server, or a game without a network) gives it at once and tells the others; a
// client asks the server, which gives it on every machine. False when the item is no stimulant
// in the character's pockets or the character cannot take it.
bool RequestStimulant(Monster& character, Item& item);
// A received item use: the stimulant at the location in the character's pockets is taken. The
// server takes a player's word only for that player's own characters and tells every player,
// the asking one too. False when the message was ignored.
bool ApplyItemUseMessage(const MessageNode& node);

}  // namespace w9
