// What the queue does with an item that one of its steps takes out of the pockets.
#pragma once

#include <memory>

namespace w9 {

class Item;
class Monster;
struct ActionNode;

// Whether a step after the node (from the head with none) puts an item in the hands down: a
// placing move between pockets, or a throw that has no item yet, met before a step that takes
// one up.
bool PutDownFollows(const Monster& character, const ActionNode* after = nullptr);
// An item that a step of the queue took out: into the hands when such a step follows, else into
// the pockets, else at the feet; never left in the hands for ever.
void KeepTakenItem(Monster& character, std::unique_ptr<Item> item,
                   const ActionNode* after = nullptr);

}  // namespace w9
