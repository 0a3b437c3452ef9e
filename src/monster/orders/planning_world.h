// The world as it stood when the player began to plan the main character's orders: the doors,
// the objects on the ground and the placed mines and charges, and the character's pockets. The
// plan is tried out on stand-ins: the objects themselves are set aside, hidden, with whatever
// hangs on them (a live grenade's fuse, a charge's timer), and likenesses with the same ids take
// their places; leaving the planning puts the objects themselves back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "level/level.h"

namespace w9 {

class GroundObject;
class GroundObjectList;
class Item;
class ItemContainer;
class PhysicsBody;

class PlanningSnapshot {
public:
    // Takes the world, the inventory and the item taken out of a pocket as they are now (either
    // may be null).
    PlanningSnapshot(const ItemContainer* inventory, const Item* itemInTransit);
    ~PlanningSnapshot();
    PlanningSnapshot(const PlanningSnapshot&) = delete;
    PlanningSnapshot& operator=(const PlanningSnapshot&) = delete;

    // The doors and the lists of the world are put back: the stand-ins and what was made
    // meanwhile go, the objects set aside return as they were. Once only.
    void RestoreWorld();
    // A fresh copy of the saved inventory, or null when there was none.
    std::unique_ptr<ItemContainer> CopyInventory() const;
    std::unique_ptr<Item> CopyItemInTransit() const;

private:
    // The bodies of a list set aside while stand-ins take their places.
    struct KeptList {
        std::vector<std::unique_ptr<PhysicsBody>> Bodies;
        bool Kept = false;  // false: the list could not be traded and stayed as it was
    };

    std::vector<DoorState> m_Doors;
    KeptList m_GroundObjects;
    KeptList m_PlacedCharges;
    std::int32_t m_NextGroundObjectId = 0;
    bool m_Restored = false;
    std::unique_ptr<ItemContainer> m_Inventory;
    std::unique_ptr<Item> m_ItemInTransit;
};

// A deep copy: the same pockets with copies of their items on the same cells.
std::unique_ptr<ItemContainer> CopyContainer(const ItemContainer& container);

}  // namespace w9
