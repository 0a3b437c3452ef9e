#include "monster/orders/planning_world.h"

#include <algorithm>

#include "items/container.h"
#include "level/loaded_levels.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

// The list's ground objects are traded for stand-ins with their ids, in their order, and kept
// aside hidden, each noting whether it was hidden already. Bodies that are no ground objects stay
// in play. Every stand-in gives back the id it took from the counter.
std::vector<std::unique_ptr<PhysicsBody>> SetAside(GroundObjectList& list, bool& kept) {
    std::vector<std::unique_ptr<PhysicsBody>> originals;
    kept = list.ExchangeBodies(originals);
    if (!kept) return originals;
    std::vector<std::unique_ptr<PhysicsBody>> standIns;
    std::erase_if(originals, [&](std::unique_ptr<PhysicsBody>& body) {
        if (body->IsGroundObject()) return false;
        standIns.push_back(std::move(body));
        return true;
    });
    for (std::unique_ptr<PhysicsBody>& body : originals) {
        auto& object = static_cast<GroundObject&>(*body);
        // A body marked for removal has no stand-in; it goes at the purge after planning.
        if (!object.RemoveMark) standIns.push_back(object.Clone());
        object.Hide();
    }
    list.ExchangeBodies(standIns);
    return originals;
}

// The stand-ins go, with what planning added; bodies that are no ground objects stay; the kept
// objects come back, shown unless they were hidden when planning began.
void PutBack(GroundObjectList& list, std::vector<std::unique_ptr<PhysicsBody>> originals) {
    std::vector<std::unique_ptr<PhysicsBody>> live;
    if (!list.ExchangeBodies(live)) {
        // Walked now: the stand-ins are only marked, and the objects join behind them.
        list.Clear();
        for (std::unique_ptr<PhysicsBody>& body : originals) list.Add(std::move(body));
    } else {
        for (std::unique_ptr<PhysicsBody>& body : live)
            if (!body->IsGroundObject()) originals.push_back(std::move(body));
        list.ExchangeBodies(originals);
    }
    for (const std::unique_ptr<PhysicsBody>& body : list.Bodies()) {
        if (!body->IsGroundObject() || body->RemoveMark) continue;
        auto& object = static_cast<GroundObject&>(*body);
        if (!object.SnapshotHidden) object.Show();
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

PlanningSnapshot::PlanningSnapshot(const ItemContainer* inventory, const Item* itemInTransit) {
    if (const Level* level = CurrentLevel()) m_Doors = level->SaveDoorStates();
    if (BodyLists* lists = FindBodyLists()) {
        m_NextGroundObjectId = lists->NextGroundObjectId;
        m_GroundObjects.Bodies = SetAside(lists->GroundObjects, m_GroundObjects.Kept);
        // Objects made while planning take ids that no object set aside on the ground has.
        std::int32_t next = m_NextGroundObjectId;
        for (const std::unique_ptr<PhysicsBody>& body : m_GroundObjects.Bodies)
            next = std::max(next, body->Id() + 1);
        m_PlacedCharges.Bodies = SetAside(lists->PlacedCharges, m_PlacedCharges.Kept);
        lists->NextGroundObjectId = next;
    }
    if (inventory) m_Inventory = CopyContainer(*inventory);
    if (itemInTransit) m_ItemInTransit = itemInTransit->Clone(true);
}

PlanningSnapshot::~PlanningSnapshot() = default;

void PlanningSnapshot::RestoreWorld() {
    if (m_Restored) return;
    m_Restored = true;
    if (Level* level = CurrentLevel(); level && !m_Doors.empty()) level->RestoreDoorStates(m_Doors);
    BodyLists* lists = FindBodyLists();
    if (!lists) return;
    if (m_GroundObjects.Kept) PutBack(lists->GroundObjects, std::move(m_GroundObjects.Bodies));
    if (m_PlacedCharges.Kept) PutBack(lists->PlacedCharges, std::move(m_PlacedCharges.Bodies));
    lists->NextGroundObjectId = m_NextGroundObjectId;
}

std::unique_ptr<ItemContainer> PlanningSnapshot::CopyInventory() const {
    return m_Inventory ? CopyContainer(*m_Inventory) : nullptr;
}

std::unique_ptr<Item> PlanningSnapshot::CopyItemInTransit() const {
    return m_ItemInTransit ? m_ItemInTransit->Clone(true) : nullptr;
}

}  // namespace w9
