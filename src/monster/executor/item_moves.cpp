// Items moved between pockets by the queue: a taking MoveItem lifts the item out of its pocket
// into the character's hand-to-hand transit, and the next placing MoveItem (or a throw) takes it
// from there. Nothing is lost: whatever finds no pocket falls at the character's feet.
#include "monster/executor/item_moves.h"
#include "items/carrier_slots.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

// The item of the pocket that covers the cell.
Item* ItemAtCell(const Pocket& pocket, int x, int y) {
    for (const PlacedItem& placed : pocket.Items()) {
        const ItemType& type = placed.Held->Type();
        int wide = pocket.Rules().Single ? 1 : type.CellsWide;
        int high = pocket.Rules().Single ? 1 : type.CellsHigh;
        if (x >= placed.X && x < placed.X + wide && y >= placed.Y && y < placed.Y + high)
            return placed.Held.get();
    }
    return nullptr;
}

bool IsTakingMove(const ActionNode& node) {
    const auto* move = node.As<action::MoveItem>();
    return move && move->Move.Take;
}

// Under planning control every planned order goes; otherwise the queue, but for its running
// part.
void CancelOrders(Monster& self) {
    if (self.IsControlled())
        self.CancelPlannedActions(nullptr);
    else
        self.CancelActions(CancelScope::KeepUncancellable);
}

// The node leaves the queue wherever it stands.
void Unlink(Monster& self, const ActionNode& node) {
    ActionList& queue = self.Actions();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (&*it != &node) continue;
        ActionList gone;
        gone.splice(gone.end(), queue, it);
        self.ForgetNodes(gone);
        return;
    }
}

// The move cannot be made: the orders go, and so does the node, which would otherwise stay at
// the head and fail again every frame.
bool GiveUp(Monster& self, const ActionNode& node) {
    CancelOrders(self);
    Unlink(self, node);
    return false;
}

}  // namespace

void MonsterWeapon::SetItemInTransit(std::unique_ptr<Item> item) {
    if (m_ItemInTransit) SelfOf(*this).DropItemAtFeet(std::move(m_ItemInTransit));
    m_ItemInTransit = std::move(item);
}

std::unique_ptr<Item> MonsterWeapon::TakeItemInTransit() { return std::move(m_ItemInTransit); }

bool PutDownFollows(const Monster& self, const ActionNode* after) {
    const ActionList& queue = self.Actions();
    auto it = queue.begin();
    if (after) {
        while (it != queue.end() && &*it != after) ++it;
        if (it != queue.end()) ++it;
    }
    for (; it != queue.end(); ++it) {
        if (const auto* move = it->As<action::MoveItem>()) return !move->Move.Take;
        if (const auto* thrown = it->As<action::ThrowItem>()) return !thrown->Throw.Thrown;
        if (it->Is(ActionKind::PickUp)) return false;
    }
    return false;
}

void KeepTakenItem(Monster& self, std::unique_ptr<Item> item, const ActionNode* after) {
    if (!item) return;
    if (PutDownFollows(self, after)) return self.SetItemInTransit(std::move(item));
    ItemContainer* inventory = self.Inventory();
    if (!inventory || !inventory->Put(item)) self.DropItemAtFeet(std::move(item));
}

void MonsterWeapon::TakeItemInTransitInto(ItemThrowRecord& record) {
    if (!m_ItemInTransit) return;
    if (IsItemFlagged(*m_ItemInTransit, 1))
        record.GroundObjectId = m_ItemInTransit->Explosive->GroundObjectId;
    record.Thrown = CarriedItem(std::move(m_ItemInTransit));
}

bool MonsterOrders::ExecuteMoveItem(ActionNode& node) {
    Monster& self = SelfOf(*this);
    if (IsControlled()) return true;
    const MoveItemRecord move = node.As<action::MoveItem>()->Move;
    ItemContainer* inventory = self.Inventory();
    Pocket* pocket =
        inventory ? inventory->FindPocket(static_cast<PocketKind>(move.PocketKind)) : nullptr;
    if (move.Take) {
        if (!self.IsReadyForCommand()) return false;
        const Item* lying = pocket ? ItemAtCell(*pocket, move.CellX, move.CellY) : nullptr;
        if (!lying) return GiveUp(self, node);
        // With no step after it that puts the item down, the item stays where it lies rather
        // than in the hands for ever.
        if (!PutDownFollows(self, &node)) {
            Unlink(self, node);
            return false;
        }
        if (std::unique_ptr<Item> taken = pocket->Remove(lying)) {
            bool fromHands = pocket->Rules().Kind == PocketKind::Hands;
            self.SetItemInTransit(std::move(taken));
            if (fromHands) self.AttachHandModel(self.ItemInHand());
        }
    } else {
        std::unique_ptr<Item> item = self.TakeItemInTransit();
        if (!item) return GiveUp(self, node);
        // Put onto an item, it is the click on that item: the two combine, or change places and
        // the other comes up into the hands.
        Item* lying = pocket ? ItemAtCell(*pocket, move.CellX, move.CellY) : nullptr;
        bool placed = false;
        if (lying && DropItemOnto(*lying, item)) {
            placed = true;
        } else if (lying) {
            std::unique_ptr<Item> lifted = pocket->Remove(lying);
            if (pocket->Put(item, move.CellX, move.CellY)) {
                placed = true;
                item = std::move(lifted);
            } else {
                pocket->Put(lifted, move.CellX, move.CellY);
            }
        }
        if (placed) {
            KeepTakenItem(self, std::move(item), &node);
        } else {
            placed = pocket && pocket->Put(item, move.CellX, move.CellY);
            if (!placed && pocket) placed = pocket->PutAnywhere(item);
            if (!placed && inventory) placed = inventory->Put(item);
            if (!placed) self.DropItemAtFeet(std::move(item));
        }
        if (pocket && pocket->Rules().Kind == PocketKind::Hands)
            self.AttachHandModel(self.ItemInHand());
    }

    Unlink(self, node);
    ActionList& queue = self.Actions();
    if (self.ItemInTransit()) {
        // The step that puts the item down (or throws it) comes next.
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->Is(ActionKind::PickUp) || IsTakingMove(*it)) break;
            if (it->Is(ActionKind::ThrowItem) || it->Is(ActionKind::MoveItem)) {
                queue.splice(queue.begin(), queue, it);
                break;
            }
        }
    }
    return false;
}

}  // namespace w9
