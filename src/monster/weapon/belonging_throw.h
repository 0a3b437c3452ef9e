// A belonging of a dead man, out of his pockets, tossed to the ground beside him as an item let go
// from the hands is; in a network game the server throws it, and the message that tells the
// other players of it carries the item, which no hands held.
#pragma once

#include <memory>

namespace w9 {

class GroundObject;
class Item;
class Monster;

// The ground object it became, or null (on a client or in a replay nothing is thrown here).
GroundObject* ThrowBelonging(Monster& owner, std::unique_ptr<Item> item);

}  // namespace w9
