// What a ThrowItem or ThrowKnife node carries out at its moment: the item of the throw leaves the
// hand as a ground object at the planned velocity, or the knife in the hands flies at the target
// character, fast and turning whole turns on its way.
#include <cmath>

#include "core/base/log.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "core/math/spread.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "monster/combat/combat.h"
#include "monster/combat/throw_arcs.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/body_lists.h"
#include "physics/body_state.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

constexpr float ThrownSyncInterval = 2.0f;
constexpr float KnifeSyncInterval = 1.0f;
// A knife thrower of more THR aims at the part of the body under the aim point.
constexpr int AimedKnifeSkill = 40;
constexpr float SpreadClamp = 2.0f;

bool Replaying() { return IsReplayPlaying() || IsReplayPaused(); }

GroundObject* FindGroundObject(std::int32_t id) {
    BodyLists* lists = FindBodyLists();
    PhysicsBody* body = lists ? lists->GroundObjects.FindById(id) : nullptr;
    return body && body->IsGroundObject() ? static_cast<GroundObject*>(body) : nullptr;
}

// The axis a thrown thing spins about: level and across its flight.
Vector3 SpinAxisOf(const Vector3& velocity) {
    Vector3 axis{velocity.Z, 0, -velocity.X};
    return LengthSquared(axis) > 0 ? Normalize(axis) : Vector3{1, 0, 0};
}

// The spread radii of a knife throw across and up, by the part aimed at.
struct KnifeSpread {
    float Across = 0.5f;
    float Up = 0.8f;
};
KnifeSpread SpreadForPart(int part) {
    switch (part) {
        case int(BodyPart::Head): return {0.2f, 0.2f};
        case int(BodyPart::RightArm):
        case int(BodyPart::LeftArm):
        case int(BodyPart::Legs): return {0.4f, 0.6f};
        default: return {};
    }
}

}  // namespace

GroundObject* MonsterOrders::PerformItemThrow(const Vector3& /*point*/, ItemThrowRecord& record) {
    Monster& self = SelfOf(*this);
    std::unique_ptr<Item> item = record.Thrown.Take();
    if (!item) return nullptr;
    // Every peer throws the same.
    SeedRandom(record.Seed);
    Vector3 start = self.GetHandPoint();
    if (item->Explosive) item->Explosive->LastWord = 0;
    const bool local = self.IsLocalSide();
    const float weight = float(item->GetWeight());

    GroundObject* thrown = nullptr;
    if (IsItemFlagged(*item, 1)) {
        // The armed grenade flies as its own object, which carries the live state.
        std::int32_t armed =
            record.GroundObjectId != -1 ? record.GroundObjectId : item->Explosive->GroundObjectId;
        thrown = FindGroundObject(armed);
        if (thrown) {
            thrown->Position = start;
            thrown->Show();
        } else {
            LogMessage(LogLevel::Serious, "CRITICAL DEFECT!!! The thrown item's object is gone");
            thrown = DropItemToGround(self.Id(), std::move(item), start, local);
            if (thrown) thrown->SetId(armed);
        }
    } else {
        thrown = DropItemToGround(self.Id(), std::move(item), start, local);
    }
    // An item without a model to show is gone; nothing flies.
    if (!thrown) return nullptr;

    thrown->Master = self.Id();
    thrown->Revealed = local || IsThrowSeenByLocalSide(self);
    thrown->SetMass(weight * 0.001f, true);
    if (record.GroundObjectId != -1) thrown->SetId(record.GroundObjectId);
    if (CurrentNetworkRole() == NetworkRole::Server || IsRecording())
        thrown->SetSyncInterval(ThrownSyncInterval);

    thrown->Velocity = record.Velocity;
    thrown->SpinAxis = SpinAxisOf(record.Velocity);
    thrown->SpinRate = (RandomUnit() - 0.5f) * 5 + 3;
    thrown->Wake();
    if (IsControlled()) thrown->Settle();
    return thrown;
}

void MonsterOrders::ThrowKnife(Monster& target, const Vector3& offset, std::int32_t groundObject) {
    Monster& self = SelfOf(*this);
    if (CurrentNetworkRole() == NetworkRole::Client || Replaying()) return;
    Item* knife = self.ItemInHand();
    ItemContainer* inventory = self.Inventory();
    if (!knife || !inventory) return;

    const Vector3 start = self.GetHandPoint();
    Vector3 aim = target.Position() + offset;
    const int skill = self.Skills()[Skill::THR];
    int part = skill > AimedKnifeSkill ? int(target.GetBodyPartAt(aim)) : BodyPartCount;
    KnifeSpread spread = SpreadForPart(part);
    float accuracy = ThrowAccuracy(float(skill), 1.0f);
    Vector2 across = SampleSpreadOffset(spread.Across, spread.Up, accuracy, SpreadClamp);
    OffsetAimPoint(start, aim, across);

    Vector3 line = aim - start;
    float distance = Length(line);
    Vector3 velocity = distance > 0 ? line * (KnifeThrowSpeed(skill) / distance) : Vector3{};

    std::unique_ptr<Item> item = inventory->Remove(knife);
    self.AttachHandModel(nullptr);
    GroundObject* flying = DropItemToGround(self.Id(), std::move(item), start, self.IsLocalSide());
    if (!flying) return;
    if (groundObject != -1) flying->SetId(groundObject);
    flying->Master = self.Id();
    // The blade points along the flight.
    flying->SetOrientation(-PitchTo(start, aim), HeadingTo(start, aim), 0);
    flying->UpdateWorldMatrix(true);

    flying->Velocity = velocity;
    flying->SpinAxis = SpinAxisOf(velocity);
    float level = std::sqrt(velocity.X * velocity.X + velocity.Z * velocity.Z);
    float flightTime = level > 0 ? distance / level : 0;
    int turns = KnifeSpinTurns(RandomUnit(), flightTime);
    flying->SpinRate = flightTime > 0 ? float(turns) * TwoPi / flightTime : 0;
    flying->Wake();

    if ((IsMultiplayerGame() || IsRecording()) && !IsControlled()) {
        SendKnifeThrowMessage(self.Id().Value, flying->Id(), BodyState::Capture(*flying).Encode());
        flying->SetSyncInterval(KnifeSyncInterval);
    }
    if (IsControlled()) flying->Settle();
}

}  // namespace w9
