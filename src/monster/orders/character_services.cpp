// Small orders that the squad AI's graphs and the quest programs give a character: looking round
// where it stands, throwing the nearest live explosive out of the way, and taking a new item of a
// named type.
#include "core/math/angles.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"
#include "scene/effects/ground_explosives.h"

namespace w9 {
namespace {

// The option of a CustomAction node after a PickUp: the item picked up is thrown away again.
constexpr int ThrowAwayAfterPickUp = 2;

ActionNode TurnBetween(const Vector3& from, const Vector3& to) {
    ActionNode turn{action::Turn{}};
    turn.Origin = from;
    turn.Destination = to;
    turn.Remaining = turn.Total = 0;
    return turn;
}

}  // namespace

void MonsterOrders::QueueLookAround(float pause, float angle) {
    Monster& self = SelfOf(*this);
    const Vector3 current = self.Orientation();
    Vector3 left = current;
    left.Y = current.Y - angle / 2;
    Vector3 right = current;
    right.Y = current.Y + angle / 2;
    ActionList list;
    list.push_back(TurnBetween(current, left));
    list.push_back(ActionNode{action::Pause{}, self.Position(), self.Position(), pause / 2});
    list.push_back(TurnBetween(left, right));
    list.push_back(ActionNode{action::Pause{}, self.Position(), self.Position(), pause / 2});
    list.push_back(TurnBetween(right, current));
    self.EnqueueActions(std::move(list));
}

GroundObject* MonsterOrders::QueueThrowAwayNearestExplosive() {
    Monster& self = SelfOf(*this);
    BodyLists* lists = FindBodyLists();
    if (!lists) return nullptr;
    GroundObject* nearest = nullptr;
    float best = 1000000.0f;
    for (const auto& body : lists->GroundObjects.Bodies()) {
        if (body->RemoveMark || !body->IsGroundObject()) continue;
        // A hidden one is in someone's hands already.
        auto* object = static_cast<GroundObject*>(body.get());
        if (object->Hidden || !IsArmedExplosive(*object)) continue;
        float distance = Length(object->Position - self.Position());
        if (distance < best) {
            best = distance;
            nearest = object;
        }
    }
    if (!nearest) return nullptr;
    self.QueuePickUp(nearest->Id(), nearest->Position, MoveMode::Sprint);
    ActionList& queue = self.Actions();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!it->Is(ActionKind::PickUp)) continue;
        ActionNode throwAway{action::CustomAction{ThrowAwayAfterPickUp}, {}, {}, 0};
        queue.insert(std::next(it), std::move(throwAway));
        break;
    }
    return nearest;
}

Item* MonsterOrders::GiveItemByName(std::string_view typeName) {
    Monster& self = SelfOf(*this);
    const ItemType* type = FindItemTypeByName(typeName);
    ItemContainer* inventory = self.Inventory();
    // No type of that name: no item is made.
    if (!type || !inventory) return nullptr;
    auto item = std::make_unique<Item>(*type);
    Item* given = item.get();
    Pocket* hands = inventory->FindPocket(PocketKind::Hands);
    if ((hands && hands->Empty() && hands->PutAnywhere(item)) || inventory->Put(item)) {
        self.AttachHandModel(self.ItemInHand());
        return given;
    }
    // No room anywhere: it lies at the character's feet.
    self.DropItemAtFeet(std::move(item));
    return nullptr;
}

}  // namespace w9
