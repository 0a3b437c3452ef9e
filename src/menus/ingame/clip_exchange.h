// The rules of refilling a magazine by hand: which of the rounds a character carries can go into
// it, one round onto its top from a box or from another clip, its top stack taken out in a box,
// a box poured in, and the clip refilled by repeating the pattern of its stacks. The window of
// the exchange calls these; they know nothing of the screen.
#pragma once

#include <memory>
#include <vector>

namespace w9 {

class Item;
class ItemContainer;
class ItemType;

// The most items of an inventory the exchange looks at.
inline constexpr std::size_t MaxExchangeItems = 100;

// The items in the inventory's pockets, in pocket order, at most limit of them.
std::vector<Item*> InventoryItems(ItemContainer& inventory, std::size_t limit = MaxExchangeItems);

// Whether the item gives rounds to the clip: an ammunition box with rounds, or a clip filled
// round by round whose top rounds have the clip's calibre. The clip is never its own source.
bool IsExchangeSource(const Item& candidate, const Item& clip);
// The sources among the inventory's items, the last found first.
std::vector<Item*> CollectExchangeSources(ItemContainer& inventory, const Item& clip);
// The kind of round a source gives next: the box's, or a source clip's top rounds'.
const ItemType* SourceAmmo(const Item& source);

// Moves up to n rounds of the source onto the top of the clip, as far as the clip has room:
// onto its top stack when that holds the same ammunition, else as a new stack. Answers the
// rounds this counts toward the handling time (one for each single round, one for a batch
// joining the top stack).
int MoveRoundsIntoClip(Item& clip, Item& source, int n);
// One round from the source; nothing when the clip is full.
int MoveOneRound(Item& clip, Item& source);

// Adjacent stacks of the same ammunition become one.
void MergeClipStacks(Item& clip);
// The top stack comes out in an ammunition box of its kind (as many rounds as a box holds; the
// rest stays); none when the clip is empty.
std::unique_ptr<Item> TakeOutTopStack(Item& clip);

// Refills the clip with further copies of its stacks, bottom to top, from the sources while
// every kind of round of the pattern is there and the clip has room for a whole copy; the
// smallest partial sources are emptied first. Answers the rounds moved.
int RepeatClipPattern(Item& clip, const std::vector<Item*>& sources);

}  // namespace w9
