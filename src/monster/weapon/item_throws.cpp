// Items that leave a character in flight without an aimed throw: the item let go from the hands,
// a clip thrown aside, an item with no room in the pockets. Each becomes a ground object with a
// start point, a turn, a speed and a spin; the neutrals who see it come down near them are warned,
// and networked games send the throw with the object's id and body state.
#include <cmath>

#include "core/base/log.h"
#include "core/math/matrix.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/weapon/belonging_throw.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/body_lists.h"
#include "physics/body_state.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

constexpr float QuarterTurn = 1.5707964f;
constexpr float ThrowSyncInterval = 3.0f;

bool Replaying() { return IsReplayPlaying() || IsReplayPaused(); }

// Outside multiplayer games and replays, a throw of the local side warns the neutrals.
bool WarnsNeutrals(const Monster& thrower) {
    return !IsMultiplayerGame() && !Replaying() && thrower.IsLocalSide();
}

GroundObject* ArmedObjectOf(const Item& item) {
    BodyLists* lists = FindBodyLists();
    if (!lists || !item.Explosive) return nullptr;
    PhysicsBody* body = lists->GroundObjects.FindById(item.Explosive->GroundObjectId);
    return body && body->IsGroundObject() ? static_cast<GroundObject*>(body) : nullptr;
}

// The item leaves the character in flight; an item that was not in the hands travels in the
// message that tells the other peers of the throw.
GroundObject* Toss(Monster& self, std::unique_ptr<Item> item, const Matrix4* hand,
                   const Vector3* velocity, bool fromHands) {
    if (!item || CurrentNetworkRole() == NetworkRole::Client || Replaying()) return nullptr;
    Vector3 start = hand ? hand->Translation() : self.Position() + self.CollisionBox().Centre();
    float angle = (RandomUnit() - 0.4f) * QuarterTurn + self.Heading();
    Vector3 direction{-std::sin(angle), 0, std::cos(angle)};
    BodyState state;
    state.Position = start;
    state.Velocity = velocity ? *velocity : direction * (3 * (1.4f + 0.4f * RandomUnit()));
    Vector3 axis{-state.Velocity.Z, 0, state.Velocity.X};
    state.SpinAxis = LengthSquared(axis) > 0 ? Normalize(axis) : Vector3{1, 0, 0};
    state.SpinRate = 5 + 0.5f * (RandomUnit() - 0.5f);
    state.Angles = hand ? MatrixToAngles(*hand) : Vector3{};
    state.Moving = true;

    std::int32_t id = -1;
    if (IsItemFlagged(*item, 1)) {
        GroundObject* armed = ArmedObjectOf(*item);
        // The armed grenade's object went off or was removed: nothing is left to throw.
        if (!armed) {
            LogMessage(LogLevel::Important, "Can't find armed grenade!");
            return nullptr;
        }
        id = armed->Id();
        if (WarnsNeutrals(self)) WarnNeutralsOfThrow(self, start);
    }
    GroundObject* thrown = self.LaunchThrownObject(std::move(item), id, state);
    if (thrown && (IsMultiplayerGame() || IsRecording())) {
        thrown->SetSyncInterval(ThrowSyncInterval);
        if (fromHands || !thrown->GetItem()) {
            SendGrenadeThrowMessage(self.Id().Value, thrown->Id(), state.Encode());
        } else {
            SendBelongingLaunchMessage(self.Id().Value, *thrown->GetItem(), thrown->Id(),
                                       state.Encode());
        }
    }
    return thrown;
}

}  // namespace

GroundObject* MonsterWeapon::ThrowGrenade(std::unique_ptr<Item> item, const Matrix4* hand,
                                          const Vector3* velocity) {
    return Toss(SelfOf(*this), std::move(item), hand, velocity, true);
}

GroundObject* ThrowBelonging(Monster& owner, std::unique_ptr<Item> item) {
    return Toss(owner, std::move(item), nullptr, nullptr, false);
}

GroundObject* MonsterWeapon::LaunchThrownObject(std::unique_ptr<Item> item, std::int32_t id,
                                                const BodyState& state) {
    Monster& self = SelfOf(*this);
    if (!item) return nullptr;
    GroundObject* thrown = nullptr;
    // The pockets keep a likeness of an armed grenade; its live object, which carries the live
    // grenade, is what flies, and the likeness is let go. An object that carries nothing flies
    // with the likeness's weight.
    float weight = float(item->GetWeight());
    if (IsItemFlagged(*item, 1)) {
        thrown = ArmedObjectOf(*item);
        if (!thrown) return nullptr;
        if (Item* carried = thrown->GetItem()) {
            weight = float(carried->GetWeight());
            if (carried->Explosive) carried->Explosive->LastWord = 0;
        }
        thrown->Position = state.Position;
        thrown->Show();
        if (WarnsNeutrals(self)) WarnNeutralsOfThrow(self, state.Position);
    } else {
        if (item->Explosive) item->Explosive->LastWord = 0;
        thrown = DropItemToGround(self.Id(), std::move(item), state.Position, self.IsLocalSide());
        if (!thrown) return nullptr;
    }
    if ((IsMultiplayerGame() || IsRecording() || Replaying()) && id != -1) thrown->SetId(id);
    thrown->Master = self.Id();
    thrown->Revealed = IsThrowSeenByLocalSide(self);
    thrown->SetMass(weight * 0.001f, true);
    thrown->RestoreState(state);
    thrown->Wake();
    if (self.IsControlled()) thrown->Settle();
    return thrown;
}

GroundObject* MonsterWeapon::DropItemInHand(const Vector3* velocity) {
    Monster& self = SelfOf(*this);
    Item* held = ItemInHand();
    ItemContainer* inventory = self.Inventory();
    if (Replaying() || !held || !inventory) return nullptr;
    // Without a model in the hands the item leaves from the body's centre.
    std::optional<Matrix4> hand;
    if (const ModelInstance* model = self.HandModel()) hand = model->WorldMatrix;
    std::unique_ptr<Item> item = inventory->Remove(held);
    self.AttachHandModel(nullptr);
    return ThrowGrenade(std::move(item), hand ? &*hand : nullptr, velocity);
}

void MonsterWeapon::ThrowHeldItem() {
    Monster& self = SelfOf(*this);
    if (self.IsControlled()) return;
    if (CurrentNetworkRole() == NetworkRole::Client) {
        Item* held = ItemInHand();
        ItemContainer* inventory = self.Inventory();
        if (!held || !inventory) return;
        SendItemInHandMessage(self.Id().Value);
        inventory->Remove(held);
        self.AttachHandModel(nullptr);
        return;
    }
    DropItemInHand(nullptr);
}

}  // namespace w9
