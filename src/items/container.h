// Pockets and the containers that hold them. A grid pocket holds items on cells, at most 16 x 16;
// a single pocket holds one item of the kinds it allows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "items/item.h"

namespace w9 {

// Body places and pockets; the stored values of the pocket files.
enum class PocketKind : int {
    None = 0,
    BodyPic = 2,
    Head = 3,
    Face = 4,
    Hands = 5,
    Neck = 6,  // a weapon slung in front
    // The weapon slung over the shoulder, shown on the back; the second takes over when the
    // first holds no weapon.
    Shoulder = 7,
    OtherShoulder = 8,
    Back = 9,
    Waist = 12,
    BagPin = 13,
    VestPin = 14,
    CartoucheLeft = 15,
    CartoucheRight = 16,
    Vest = 18,
    Belt = 36,
    Holster = 39,
    Bag = 62,
};

inline constexpr int MaxPocketCells = 16;

// What a pocket takes: its size and, when not empty, the item kinds it allows.
struct PocketRules {
    PocketKind Kind = PocketKind::None;
    int Width = 1;
    int Height = 1;
    bool Single = false;
    std::vector<ItemKind> Allowed = {};
    // Seconds a skilled hand needs to reach an item in the pocket.
    float HandlingTime = 0;

    bool Allows(const ItemType& type) const;
};

struct PlacedItem {
    std::unique_ptr<Item> Held;
    int X = 0;
    int Y = 0;
};

class Pocket {
public:
    explicit Pocket(PocketRules rules);

    const PocketRules& Rules() const { return m_Rules; }
    const std::vector<PlacedItem>& Items() const { return m_Items; }
    bool Empty() const { return m_Items.empty(); }

    bool Fits(const ItemType& type, int x, int y) const;
    // The first free cell, top row first; false when none.
    bool FindPlace(const ItemType& type, int& x, int& y) const;
    // On success takes the item; else leaves it with the caller.
    bool Put(std::unique_ptr<Item>& item, int x, int y);
    bool PutAnywhere(std::unique_ptr<Item>& item);
    std::unique_ptr<Item> Remove(const Item* item);

private:
    PocketRules m_Rules;
    std::vector<PlacedItem> m_Items;
};

// A set of pockets: a character's inventory, or what a pouch or a pack holds. An item in a
// pocket may hold a container of its own, nested in this one.
class ItemContainer {
public:
    Pocket& AddPocket(PocketRules rules);
    std::vector<Pocket>& Pockets() { return m_Pockets; }
    const std::vector<Pocket>& Pockets() const { return m_Pockets; }
    // The first pocket of the kind: the container's own first, then those of nested containers.
    Pocket* FindPocket(PocketKind kind);
    // The pocket that holds the item, nested containers included; none when none does. The
    // item whose own container holds that pocket is answered in parent (none for a pocket of
    // this container).
    Pocket* FindPocketOfItem(const Item& item, Item** parent = nullptr);
    // At most limit items in pocket order, optionally without the hands; then, when asked, the
    // items of nested containers, depth first.
    std::vector<Item*> CollectItems(std::size_t limit, bool skipHands = false,
                                    bool nested = true) const;
    // The same pockets holding copies of the items.
    std::unique_ptr<ItemContainer> Clone() const;
    // Puts the item into the first pocket that takes it.
    bool Put(std::unique_ptr<Item>& item);
    // Takes an item out of whichever pocket holds it, nested containers included.
    std::unique_ptr<Item> Remove(const Item* item);
    int GetWeight() const;
    // Whether an item of a pocket holds a container of its own.
    bool HasNested() const;

private:
    std::vector<Pocket> m_Pockets;
};

// The first toolkit in the pockets that converts the item's type into another; none without.
const Item* FindRepairToolkit(const ItemContainer& inventory, const Item& item);
// The types a toolkit makes of the item's type, in the kit's order.
std::vector<std::string> ConversionsOf(const Item& toolkit, const Item& item);

}  // namespace w9
