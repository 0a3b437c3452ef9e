#include "monster/orders/planning_world.h"

#include "items/container.h"
#include "level/loaded_levels.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

std::vector<std::unique_ptr<GroundObject>> CopyList(const GroundObjectList& list) {
    std::vector<std::unique_ptr<GroundObject>> copies;
    for (const std::unique_ptr<PhysicsBody>& body : list.Bodies()) {
        if (!body->IsGroundObject() || body->RemoveMark) continue;
        auto& object = static_cast<GroundObject&>(*body);
        std::unique_ptr<GroundObject> copy = object.Clone();
        copy->Hidden = object.Hidden;
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The ground objects of the list are replaced by copies of the saved ones; other bodies stay.
void RestoreList(GroundObjectList& list, const std::vector<std::unique_ptr<GroundObject>>& saved) {
    std::vector<const PhysicsBody*> objects;
    for (const std::unique_ptr<PhysicsBody>& body : list.Bodies())
        if (body->IsGroundObject()) objects.push_back(body.get());
    for (const PhysicsBody* body : objects) list.Remove(body);
    for (const std::unique_ptr<GroundObject>& object : saved) {
        std::unique_ptr<GroundObject> copy = object->Clone();
        copy->Hidden = object->Hidden;
        list.Add(std::move(copy));
    }
}

}  // namespace

std::unique_ptr<ItemContainer> CopyContainer(const ItemContainer& container) {
    auto copy = std::make_unique<ItemContainer>();
    for (const Pocket& pocket : container.Pockets()) {
        Pocket& made = copy->AddPocket(pocket.Rules());
        for (const PlacedItem& placed : pocket.Items()) {
            std::unique_ptr<Item> item = placed.Held->Clone(true);
            if (!made.Put(item, placed.X, placed.Y)) made.PutAnywhere(item);
        }
    }
    return copy;
}

PlanningSnapshot::PlanningSnapshot(const ItemContainer* inventory, const Item* itemInTransit)
    : m_NextGroundObjectId(NextGroundObjectId()) {
    if (const Level* level = CurrentLevel()) m_Doors = level->SaveDoorStates();
    if (const BodyLists* lists = FindBodyLists()) {
        m_GroundObjects = CopyList(lists->GroundObjects);
        m_PlacedCharges = CopyList(lists->PlacedCharges);
    }
    // Reading the counter took an id, and copies keep the ids of their originals.
    SetNextGroundObjectId(m_NextGroundObjectId);
    if (inventory) m_Inventory = CopyContainer(*inventory);
    if (itemInTransit) m_ItemInTransit = itemInTransit->Clone(true);
}

PlanningSnapshot::~PlanningSnapshot() = default;

void PlanningSnapshot::RestoreWorld() {
    if (Level* level = CurrentLevel(); level && !m_Doors.empty()) level->RestoreDoorStates(m_Doors);
    if (BodyLists* lists = FindBodyLists()) {
        RestoreList(lists->GroundObjects, m_GroundObjects);
        RestoreList(lists->PlacedCharges, m_PlacedCharges);
    }
    SetNextGroundObjectId(m_NextGroundObjectId);
}

std::unique_ptr<ItemContainer> PlanningSnapshot::CopyInventory() const {
    return m_Inventory ? CopyContainer(*m_Inventory) : nullptr;
}

std::unique_ptr<Item> PlanningSnapshot::CopyItemInTransit() const {
    return m_ItemInTransit ? m_ItemInTransit->Clone(true) : nullptr;
}

}  // namespace w9
