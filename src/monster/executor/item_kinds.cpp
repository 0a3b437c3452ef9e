// The kinds that handle items: mines planted and disarmed, ground objects picked up, items and
// knives thrown, worn items put on and taken off, items applied and moved between pockets.
#include <iterator>

#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

// The item data's effect that refreshes the camouflage.
constexpr int CamouflageRefreshed = 1;
// What worn camouflage starts at; it wears off over a day.
constexpr float FreshCamouflage = 1.0f;
// The option of a CustomAction behind a PickUp: the item is thrown away again.
constexpr int ThrowAwayAfterPickUp = 2;
// How far ahead an item picked up to be thrown away is thrown, metres.
constexpr float ThrowAwayDistance = 25.0f;

Anim UseAnimation(Pose pose) { return ByPose(pose, Anim::UseLay, Anim::UseSit, Anim::UseStand); }
Anim TakeAnimation(Pose pose) {
    return ByPose(pose, Anim::TakeLay, Anim::TakeSit, Anim::TakeStand);
}
Anim ThrowAnimation(Pose pose) {
    return ByPose(pose, Anim::ThrowLay, Anim::ThrowSit, Anim::ThrowStand);
}

bool AtHalfTime(const ActionNode& node) { return node.Remaining <= node.Total / 2; }

// The animation of putting a worn item on or taking it off, by its body place; and whether the
// character must stand for it.
Anim WearAnimation(int pocket, bool on, Pose pose, bool& standing) {
    standing = true;
    switch (static_cast<PocketKind>(pocket)) {
        case PocketKind::Head: return on ? Anim::HelmetonStand : Anim::HelmetoffStand;
        case PocketKind::Back: return on ? Anim::ArmouronStand : Anim::ArmouroffStand;
        case PocketKind::BagPin: return on ? Anim::BagonStand : Anim::BagoffStand;
        case PocketKind::CartoucheLeft:
        case PocketKind::CartoucheRight: return Anim::CartoucheStand;
        default: break;
    }
    standing = false;
    switch (static_cast<PocketKind>(pocket)) {
        case PocketKind::Neck:
            return on ? ByPose(pose, Anim::ChangeonNeckLay, Anim::ChangeonNeckSit,
                               Anim::ChangeonNeckStand)
                      : ByPose(pose, Anim::ChangeoffNeckLay, Anim::ChangeoffNeckSit,
                               Anim::ChangeoffNeckStand);
        case PocketKind::Shoulder:
            return on ? ByPose(pose, Anim::ChangeonLeftLay, Anim::ChangeonLeftSit,
                               Anim::ChangeonLeftStand)
                      : ByPose(pose, Anim::ChangeoffLeftLay, Anim::ChangeoffLeftSit,
                               Anim::ChangeoffLeftStand);
        case PocketKind::OtherShoulder:
            return on ? ByPose(pose, Anim::ChangeonRightLay, Anim::ChangeonRightSit,
                               Anim::ChangeonRightStand)
                      : ByPose(pose, Anim::ChangeoffRightLay, Anim::ChangeoffRightSit,
                               Anim::ChangeoffRightStand);
        default:
            return ByPose(pose, Anim::ChangePocketLay, Anim::ChangePocketSit,
                          Anim::ChangePocketStand);
    }
}

}  // namespace

bool MonsterOrders::ExecuteItemAction(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    Pose pose = self.CurrentPose();
    switch (node.Kind()) {
        case ActionKind::PlantMine: {
            self.PlayAnimation(UseAnimation(pose));
            if (node.Remaining <= 0 && !IsControlled())
                self.PlaceMine(node.Destination, node.As<action::PlantMine>()->Mode);
            return true;
        }
        case ActionKind::DisarmMine:
            self.PlayAnimation(UseAnimation(pose));
            if (node.Remaining <= 0) self.DisarmMine(node.As<action::DisarmMine>()->Mine);
            return true;
        case ActionKind::PickUp: return ExecutePickUp(node);
        case ActionKind::ThrowItem: {
            self.PlayAnimation(ThrowAnimation(pose));
            self.LowerWeapon(true);
            auto& thrown = node.As<action::ThrowItem>()->Throw;
            if (AtHalfTime(node) && thrown.Thrown) {
                GroundObject* flying = self.PerformItemThrow(node.Destination, thrown);
                if (flying && thrown.PlaceholderId != -1 && !IsControlled()) {
                    // The pick-ups queued behind the throw name the object it became.
                    for (ActionNode& later : self.Actions())
                        if (auto* pick = later.As<action::PickUp>();
                            pick && pick->NamedObject == thrown.PlaceholderId)
                            pick->NamedObject = flying->Id();
                    thrown.PlaceholderId = -1;
                }
            }
            return true;
        }
        case ActionKind::UseItem: return ExecuteUseItem(node);
        case ActionKind::ApplyItem:
            self.PlayAnimation(UseAnimation(pose));
            self.LowerWeapon(true);
            if (node.Remaining <= 0 && node.As<action::ApplyItem>()->Effect == CamouflageRefreshed)
                self.HearVisCam[0] = FreshCamouflage;
            return true;
        case ActionKind::ThrowKnife: {
            self.PlayAnimation(ThrowAnimation(pose));
            self.LowerWeapon(true);
            const auto& knife = *node.As<action::ThrowKnife>();
            if (AtHalfTime(node))
                if (Monster* target = FindMonsterById(knife.Target))
                    self.ThrowKnife(*target, node.Destination, knife.GroundObject);
            return true;
        }
        case ActionKind::MoveItem: return ExecuteMoveItem(node);
        default: return true;
    }
}

bool MonsterOrders::ExecutePickUp(ActionNode& node) {
    Monster& self = SelfOf(*this);
    self.PlayAnimation(TakeAnimation(self.CurrentPose()));
    self.LowerWeapon(true);
    auto& pick = *node.As<action::PickUp>();
    if (node.Remaining > 0) {
        if (pick.GroundObject == -1 && pick.NamedObject == -1) node.Remaining = 0;
        return true;
    }
    if (pick.GroundObject == -1 && pick.NamedObject == -1) return true;
    BodyLists* lists = FindBodyLists();
    PhysicsBody* body = lists ? lists->GroundObjects.FindById(pick.GroundObject) : nullptr;
    auto* object = body && body->IsGroundObject() ? static_cast<GroundObject*>(body) : nullptr;
    if (!object || !object->GetItem()) {
        // Gone: another character took it first. Under planning the plan starts afresh.
        if (IsControlled()) {
            self.CancelPlannedActions(nullptr);
            return false;
        }
        self.CancelActions(CancelScope::KeepUncancellable);
        return self.Head() != &node;
    }
    auto next = std::next(self.Actions().begin());
    bool throwAway = self.Head() == &node && next != self.Actions().end() &&
                     next->Is(ActionKind::CustomAction) &&
                     next->As<action::CustomAction>()->Action == ThrowAwayAfterPickUp;
    PickUpGroundObject(*object, throwAway);
    return true;
}

void MonsterOrders::PickUpGroundObject(GroundObject& object, bool throwAway) {
    Monster& self = SelfOf(*this);
    const std::int32_t id = object.Id();
    // Whoever else was on the way to it finds nothing there.
    for (Monster* other : CharactersInSideOrder()) {
        if (other == &self || !other->IsRunHere()) continue;
        for (ActionNode& queued : other->Actions())
            if (auto* pick = queued.As<action::PickUp>(); pick && pick->GroundObject == id)
                pick->GroundObject = pick->NamedObject = -1;
    }
    std::unique_ptr<Item> item;
    if (const Item* lying = object.GetItem(); lying && IsItemFlagged(*lying, 1)) {
        // A live explosive keeps its object, which carries the running fuse and goes with the
        // character, hidden, until it is thrown again; the hands hold its likeness.
        object.Master = self.Id();
        object.Hide();
        item = lying->Clone();
    } else {
        item = object.ReleaseItem();
    }
    if (!item) return;
    const Item* picked = item.get();
    ItemContainer* inventory = self.Inventory();
    Pocket* hands = inventory ? inventory->FindPocket(PocketKind::Hands) : nullptr;
    bool taken = (hands && hands->Empty() && hands->PutAnywhere(item)) ||
                 (inventory && inventory->Put(item));
    // What does not fit stays on the ground where it lay.
    if (!taken) DropItemToGround(self.Id(), std::move(item), object.Position, true);
    self.PerformIdleChecks = 0;
    if (taken && throwAway && inventory) {
        std::unique_ptr<Item> away = inventory->Remove(picked);
        if (hands && hands->Empty()) self.AttachHandModel(nullptr);
        Vector3 ahead = self.Position() + self.Facing() * ThrowAwayDistance;
        // The pick-up at the head ends now, even when it took no time: the throw follows it
        // rather than coming before it, which would run the pick-up again.
        ActionList& queue = self.Actions();
        ActionList ending;
        if (!queue.empty()) ending.splice(ending.end(), queue, queue.begin());
        self.QueueThrowItem(std::move(away), ahead, true, false, GameRandom());
        queue.splice(queue.begin(), ending);
    }
}

bool MonsterOrders::ExecuteUseItem(ActionNode& node) {
    Monster& self = SelfOf(*this);
    const auto& use = *node.As<action::UseItem>();
    bool standing = false;
    Anim animation = WearAnimation(use.PocketKind, use.PutOn, self.CurrentPose(), standing);
    self.LowerWeapon(true);
    if (standing && self.CurrentPose() != Pose::Stand) {
        if (!self.IsRunHere()) return false;
        // The character stands up first, and takes its pose again after the run of uses.
        ActionList& queue = self.Actions();
        ActionNode up{action::SetPose{Pose::Stand, self.CurWalkType(), PoseCheck::Plain},
                      self.Position(), self.Position(), 0};
        ActionNode back{action::SetPose{self.CurrentPose(), self.CurWalkType(), PoseCheck::Plain},
                        self.Position(), self.Position(), 0};
        self.SetActionDuration(up);
        self.SetActionDuration(back);
        auto after = queue.begin();
        while (after != queue.end() && after->Is(ActionKind::UseItem)) ++after;
        queue.insert(after, std::move(back));
        queue.push_front(std::move(up));
        return false;
    }
    self.PlayAnimation(animation);
    return true;
}

}  // namespace w9
