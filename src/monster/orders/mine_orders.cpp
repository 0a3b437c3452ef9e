// Mines planted from the hands, found and disarmed.
#include <memory>

#include "audio/sound_manager.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "physics/ground_object.h"
#include "scene/effects/placed_mines.h"

namespace w9 {

namespace {

constexpr float MineReach = 1.0f;
constexpr int PlantSecondPoint = 1;
constexpr int PlantWithString = 2;
constexpr float PlantingPractice = 0.2f;
constexpr float ClearingPractice = 1.0f;
constexpr float ClearingRisk = 0.1f;
constexpr float PlantingNoiseRadius = 8.0f;

// The first mine controller the character carries, the hands first.
Item* FindMineController(ItemContainer& inventory) {
    auto isController = [](const Item& item) {
        return item.Kind() == ItemKind::Other &&
               item.Type().Subtype == OtherSubtype::MineController;
    };
    if (Pocket* hands = inventory.FindPocket(PocketKind::Hands))
        for (const PlacedItem& placed : hands->Items())
            if (isController(*placed.Held)) return placed.Held.get();
    for (Pocket& pocket : inventory.Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (isController(*placed.Held)) return placed.Held.get();
    return nullptr;
}

}  // namespace

void MonsterOrders::PlaceMine(const Vector3& point, int mode) {
    Monster& self = SelfOf(*this);
    bool planning = IsControlled();
    if (mode == PlantSecondPoint) {
        // The first node planted the mine: the hands are not touched again.
        if (planning) return;
        const ActionNode* head = self.Actions().empty() ? nullptr : &self.Actions().front();
        const auto* plant = head ? head->As<action::PlantMine>() : nullptr;
        GroundObject* object = plant ? FindPlacedMine(plant->Mine) : nullptr;
        if (object) CompleteWireTrap(*object, point);
        return;
    }
    Item* held = self.ItemInHand();
    if (!held || held->Kind() != ItemKind::Mine) return;
    float risk = self.GetMinePlantRisk();
    ItemContainer* inventory = self.Inventory();
    std::unique_ptr<Item> mine = inventory ? inventory->Remove(held) : nullptr;
    if (!mine) return;
    self.AttachHandModel(nullptr);
    if (!planning) self.GainSkill(Skill::SAP, PlantingPractice);
    MineType type = mine->Type().Mine.Type;
    if (!planning && type == MineType::Land && RandomUnit() < risk) {
        PlantAndTriggerMine(std::move(mine), point);
        return;
    }
    GroundObject* object =
        PlantMine(std::move(mine), &self, float(self.Skills()[Skill::SAP]), point, false);
    if (!object) return;
    // A mine set off from afar answers the controller its planter carries, unless it still
    // answers the one it was linked to before.
    MineState* state = MineStateOf(*object);
    if (Item* controller = inventory ? FindMineController(*inventory) : nullptr;
        controller && state && state->ControllerId == -1)
        LinkMineToController(*state, *controller);
    if (mode == PlantWithString) {
        Vector3 end;
        bool first = true;
        for (ActionNode& node : self.Actions()) {
            auto* later = node.As<action::PlantMine>();
            if (!later) continue;
            if (first) {  // this node, still the head
                first = false;
                continue;
            }
            later->Mine = object->Id();
            end = node.Destination;
            break;
        }
        // The wire is tied to a grenade the planter carries.
        Item* grenade = planning ? nullptr : self.FindGrenade(false);
        LayWireTrap(*object, end, grenade && inventory ? inventory->Remove(grenade) : nullptr);
    }
    if (!planning) NoticeMine(object->Id(), true);
    // Planting is heard nearby, and neutrals who watch it turn hostile. A plan being made is
    // not played out in the world, so it makes neither.
    if (!planning && !IsMultiplayerGame() && !IsReplayPlaying() && !IsReplayPaused() &&
        self.IsLocalSide()) {
        RaiseNoise(&self, point, PlantingNoiseRadius);
        WarnNeutralsOfThrow(self, point);
    }
}

void MonsterOrders::DisarmMine(std::int32_t mine) {
    Monster& self = SelfOf(*this);
    // A mine that has gone off or been cleared meanwhile ends the node with nothing done.
    GroundObject* object = FindPlacedMine(mine);
    MineState* state = object ? MineStateOf(*object) : nullptr;
    if (!state || IsControlled()) return;
    float risk = state->Data().Type == MineType::Controlled ? 0.0f : ClearingRisk;
    self.GainSkill(Skill::SAP, ClearingPractice);
    if (RandomUnit() < risk) {
        TriggerMine(*object);
        return;
    }
    std::unique_ptr<Item> grenade = TakeWireTrapGrenade(*object);
    std::unique_ptr<Item> item = ClearMine(*object);
    if (!item) return;
    ItemContainer* inventory = self.Inventory();
    Pocket* hands = inventory ? inventory->FindPocket(PocketKind::Hands) : nullptr;
    const Item* taken = item.get();
    if (hands && hands->Empty() && hands->PutAnywhere(item)) {
        self.AttachHandModel(taken);
    } else if (!inventory || !inventory->Put(item)) {
        DropItemToGround(self.Id(), std::move(item), self.Position(), true);
    }
    // The grenade of a wire trap goes back into the pockets.
    if (grenade && (!inventory || !inventory->Put(grenade)))
        DropItemToGround(self.Id(), std::move(grenade), self.Position(), true);
}

void MonsterOrders::NoticeMine(std::int32_t mine, bool add) {
    Monster& self = SelfOf(*this);
    GroundObject* object = FindPlacedMine(mine);
    MineState* state = object ? MineStateOf(*object) : nullptr;
    if (!state) return;
    MineCharacter who;
    who.Id = self.Id().Value;
    who.Side = self.SideIndex();
    who.Position = self.Position();
    if (add) state->AddWatcher(who);
    state->MarkSideFound(who);
    if (!add && self.IsLocalSide()) self.SayPhrase("PC suspects a trap or mine ");
}

void MonsterOrders::QueueDisarmMine(std::int32_t mine) {
    Monster& self = SelfOf(*this);
    GroundObject* object = FindPlacedMine(mine);
    if (!object) return;
    Vector3 at = object->Position;
    if (VectorDistance(self.Position(), at) > MineReach) {
        ActionList plan = self.PlanMove(at, int(self.GetQueuedMoveMode()), false, 0);
        if (plan.empty()) return;
        self.EnqueueActions(std::move(plan));
    }
    ActionNode node{action::DisarmMine{mine}, at, at, 0};
    self.SetActionDuration(node);
    ActionList list;
    list.push_back(std::move(node));
    self.EnqueueActions(std::move(list));
}

}  // namespace w9
