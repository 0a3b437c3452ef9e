// The world as it stood when the player began to plan the main character's orders: the doors,
// the objects on the ground and the placed mines and charges, and the character's pockets. The
// plan is tried out on the live world; leaving the planning puts this back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "level/level.h"

namespace w9 {

class GroundObject;
class Item;
class ItemContainer;

class PlanningSnapshot {
public:
    // Takes the world, the inventory and the item taken out of a pocket as they are now (either
    // may be null).
    PlanningSnapshot(const ItemContainer* inventory, const Item* itemInTransit);
    ~PlanningSnapshot();
    PlanningSnapshot(const PlanningSnapshot&) = delete;
    PlanningSnapshot& operator=(const PlanningSnapshot&) = delete;

    // The doors and the lists of the world are put back; what was made meanwhile goes, what was
    // taken returns with its id.
    void RestoreWorld();
    // A fresh copy of the saved inventory, or null when there was none.
    std::unique_ptr<ItemContainer> CopyInventory() const;
    std::unique_ptr<Item> CopyItemInTransit() const;

private:
    std::vector<DoorState> m_Doors;
    std::vector<std::unique_ptr<GroundObject>> m_GroundObjects;
    std::vector<std::unique_ptr<GroundObject>> m_PlacedCharges;
    std::int32_t m_NextGroundObjectId = 0;
    std::unique_ptr<ItemContainer> m_Inventory;
    std::unique_ptr<Item> m_ItemInTransit;
};

// A deep copy: the same pockets with copies of their items on the same cells.
std::unique_ptr<ItemContainer> CopyContainer(const ItemContainer& container);

}  // namespace w9
