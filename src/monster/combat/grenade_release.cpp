// Grenades leaving a character: a round out of a launcher flies as a ground object with the
// launch matrix, speed and spin; a hand grenade's throw is worked out into a throw record, sent
// to the other players and let go, which starts its fuse, sheds its lever, warns the AI and
// provokes the neutrals who see it land near them.
#include <cmath>

#include "ai/ai_events.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "control/camera.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "items/item_database.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/ground_object.h"
#include "quest/quest_events.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/throw_record.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr float WitnessDistanceSquared = 64;  // 8 m
constexpr float ThrowNoise = 8.0f;
constexpr float LaunchSoundVolume = 25.0f;
constexpr float LaunchHearing = 300.0f;
constexpr float LaunchNoise = 200.0f;
constexpr float RicochetSpeedShare = 0.31f;
constexpr float RocketDrag = 0.1f;
constexpr float DangerTime = 4.0f;
constexpr float CameraReach = 30.0f;
constexpr float CameraSeconds = 5.0f;

const Item* LauncherOf(const Item* weapon) {
    return weapon ? weapon->FindAttachment(AttachmentKind::ILauncher) : nullptr;
}

}  // namespace

bool IsThrowSeenByLocalSide(const Monster& thrower) {
    if (thrower.IsLocalSide()) return true;
    for (MonsterId id : MembersOfSide(LocalSideIndex()))
        if (const Monster* member = FindMonsterById(id, false);
            member && member->SeesCharacter(thrower, false))
            return true;
    return false;
}

void WarnNeutralsOfThrow(Monster& thrower, const Vector3& landing) {
    std::vector<MonsterId> witnesses;
    for (Monster* member : CharactersInSideOrder()) {
        if (member == &thrower || !member->HasSide() || !thrower.HasSide()) continue;
        if (RelationBetweenSides(thrower.SideIndex(), member->SideIndex()) != Relation::Neutral)
            continue;
        if (DistanceSquared(member->Position(), landing) >= WitnessDistanceSquared) continue;
        // The point is looked at a hand's breadth above the ground it lies on.
        if (member->IsPointInSight(landing + Vector3{0, 0.1f, 0}))
            witnesses.push_back(member->Id());
    }
    for (MonsterId id : witnesses) {
        Monster* witness = FindMonsterById(id, false);
        if (!witness ||
            RelationBetweenSides(thrower.SideIndex(), witness->SideIndex()) != Relation::Neutral)
            continue;
        witness->ProvokeNeutral(thrower);
    }
}

namespace {

void WarnSquadAi(const Monster& thrower, const Item& grenade, int doNotSetup,
                 const Vector3& landing) {
    int kind = int(WarningKind::ImpactPoint);
    float time = DangerTime;
    if (thrower.IsComputerSide()) {
        const GrenadeData& data = grenade.Type().Grenade;
        if (!data.Present || (doNotSetup & 0xFF)) return;
        switch (data.Type) {
            case ExplosiveType::Smoke:
            case ExplosiveType::HighExplosive:
            case ExplosiveType::LaunchedSmoke: return;
            case ExplosiveType::Flash:
                kind = int(WarningKind::DangerPoint);
                time = std::max(DangerTime, data.Radius);
                break;
            default: break;
        }
    }
    AddGlobalWarning(kind, thrower.SideIndex(), thrower.Position(), landing, time);
}

// The automatic camera shows the grenade of another side to the nearest member of the local
// side who is near enough or sees it (or, failing that, sees the thrower).
void RaiseGrenadeCamera(const Monster& thrower, const GroundObject& grenade,
                        const Vector3& landing) {
    if (thrower.IsLocalSide()) return;
    auto nearest = [&](bool seesThrower) -> std::pair<const Monster*, float> {
        const Monster* best = nullptr;
        float bestDistance = 1000000.0f;
        for (MonsterId id : MembersOfSide(LocalSideIndex())) {
            const Monster* member = FindMonsterById(id, false);
            if (!member) continue;
            float distance = Length(member->Position() - landing);
            float reach = 5 + 0.04f * float(member->Skills()[Skill::HRN]);
            bool sees = seesThrower ? member->SeesCharacter(thrower, false)
                                    : member->IsPointInSight(grenade.Position);
            if ((distance < reach || sees) && distance < bestDistance) {
                best = member;
                bestDistance = distance;
            }
        }
        return {best, bestDistance};
    };
    auto [witness, distance] = nearest(false);
    if (!witness) std::tie(witness, distance) = nearest(true);
    if (!witness || distance >= CameraReach || !grenade.Revealed) return;
    QueueAutoCameraEvent(camera_event::Grenade, witness->Id().Value, -1, CameraSeconds,
                         thrower.Position() + Vector3{0, 1, 0});
    if (CameraRulePauses(camera_event::Grenade))
        if (PauseState* pause = FindPause()) pause->RequestHardPause(true);
}

}  // namespace

void MonsterCombat::PerformLaunch(Vector3& launchPoint, const LaunchRecord& record) {
    Monster& self = SelfOf(*this);
    if (!self.IsLauncherLoaded()) return;
    self.GainSkill(Skill::HWP, 50 * RandomUnit() + 15);
    Item* weapon = self.ItemInHand();
    bool fromWeapon = weapon->Type().Firing.Class == WeaponClass::Launcher;
    Item* source = fromWeapon ? weapon : const_cast<Item*>(LauncherOf(weapon));
    if (!source) return;
    const ItemType* roundType = source->GetAmmoType();
    if (!roundType || !roundType->Grenade.Present) return;
    bool rocket = IsRocket(*roundType);
    float speed = roundType->Ammo.MuzzleSpeed * (record.Ricochet ? RicochetSpeedShare : 1.0f);

    // The origin: the launcher's point on the model in the hands.
    Vector3 origin = self.GetWeaponPoint();
    if (const ModelInstance* hands = self.HandModel()) {
        Matrix4 point;
        if (hands->GetPointMatrix(hands->FindPoint("LAUNCHER"), point))
            origin = point.Translation();
    }

    // One round leaves the load; the under-barrel tube keeps the spent shell of a round with a
    // casing until it is reloaded.
    if (!source->UseRound()) return;
    if (!fromWeapon && !self.IsControlled() && source->Explosive &&
        !roundType->Firing.Casing.empty() && roundType->Firing.Casing != "None")
        source->Explosive->SpentShell = true;
    auto round = std::make_unique<Item>(*roundType);
    std::string model = roundType->Ammo.Model != "None" && !roundType->Ammo.Model.empty()
                            ? roundType->Ammo.Model
                            : roundType->ModelName;
    BodyLists* lists = FindBodyLists();
    if (!lists) return;
    auto object = std::make_unique<GroundObject>(origin, ModelFileExists(model) ? model : "",
                                                 std::move(round), self.IsLocalSide());
    GroundObject& flying =
        PlaceGroundObject(self.Id(), lists->GroundObjects, std::move(object), origin, true);
    if (rocket) flying.GravityScale = RocketDrag;
    if (record.GroundObjectId != -1) flying.SetId(record.GroundObjectId);
    flying.UpdateWorldMatrix(true);

    launchPoint.Y = origin.Y;
    Vector3 direction = Normalize(Vector3{launchPoint.X - origin.X, 0, launchPoint.Z - origin.Z});
    direction.Y = std::tan(record.Angle);
    direction = Normalize(direction);

    const std::string& sound = source->Type().Report;
    if (SoundManager* sounds = CurrentSoundManager(); sounds && !sound.empty())
        sounds->PlaySoundAt(sound, origin, LaunchSoundVolume, LaunchHearing, LaunchNoise, &self,
                            true, true);
    if (!self.IsControlled()) DetonateThrownItem(flying);
    flying.Velocity = direction * speed;
    flying.Master = self.Id();
    flying.SpinRate = 25 + (RandomUnit() - 0.5f) * 0.5f;
    flying.SpinAxis = flying.Orientation[0];
    flying.Wake();
    if (self.IsControlled()) flying.Settle();
}

void MonsterCombat::PerformThrow(const Vector3& landingPoint, const ThrowOrder& order) {
    Monster& self = SelfOf(*this);
    if (!self.IsControlled() &&
        (CurrentNetworkRole() == NetworkRole::Client || IsReplayPlaying() || IsReplayPaused()))
        return;
    ThrowRecord record;
    if (!PrepareThrow(record, landingPoint, order)) return;
    if (!self.IsControlled() && (IsMultiplayerGame() || IsRecording()))
        SendThrowMessage(self.Id().Value, PackThrowRecord(record));
    ReleaseThrownItem(record);
}

bool MonsterCombat::PrepareThrow(ThrowRecord& record, const Vector3& landingPoint,
                                 const ThrowOrder& order) {
    Monster& self = SelfOf(*this);
    if (!self.HoldsGrenade()) return false;
    const Item* grenade = self.ItemInHand();
    record.ReleasePoint = self.GetHandPoint();
    record.GroundObjectId =
        IsItemFlagged(*grenade, 1) ? grenade->Explosive->GroundObjectId : NextGroundObjectId();
    record.Spin = (RandomUnit() - 0.5f) * 10 + 7;
    record.Velocity = order.Velocity;
    record.DoNotSetup = order.DoNotSetup;
    record.LandingPoint = landingPoint;
    self.GainSkill(Skill::THR, 1);
    self.GainSkill(Skill::DXT, 0.3f);
    return true;
}

void MonsterCombat::ReleaseThrownItem(const ThrowRecord& record) {
    Monster& self = SelfOf(*this);
    Item* held = self.ItemInHand();
    ItemContainer* inventory = self.Inventory();
    // Only a grenade leaves this way; anything else stays in the hands.
    if (!held || !held->Explosive || !inventory) return;
    bool armed = IsItemFlagged(*held, 1);
    std::unique_ptr<Item> item = inventory->Remove(held);
    if (!item) return;
    item->Explosive->LastWord = 0;
    Item& grenade = *item;
    BodyLists* lists = FindBodyLists();
    GroundObject* flying = nullptr;
    if (armed && lists) {
        flying = dynamic_cast<GroundObject*>(lists->GroundObjects.FindById(record.GroundObjectId));
        if (flying) {
            flying->Position = record.ReleasePoint;
            flying->Show();
        }
    }
    if (!flying)
        flying =
            DropItemToGround(self.Id(), std::move(item), record.ReleasePoint, self.IsLocalSide());
    if (!flying) return;
    flying->Revealed = IsThrowSeenByLocalSide(self);
    flying->SetMass(float(grenade.GetWeight()) * 0.001f, true);
    Vector3 landing = record.LandingPoint;
    landing.Y = record.ReleasePoint.Y;
    flying->Velocity = record.Velocity;
    flying->SpinRate = record.Spin;
    Vector3 d = Normalize(record.Velocity);
    Vector3 axis{d.Z, 0, -d.X};
    flying->SpinAxis = LengthSquared(axis) > 0 ? Normalize(axis) : Vector3{1, 0, 0};
    flying->Wake();
    if (IsMultiplayerGame() || IsReplayPlaying() || IsReplayPaused() || IsRecording()) {
        flying->SetId(record.GroundObjectId);
        grenade.Explosive->GroundObjectId = record.GroundObjectId;
    }
    flying->Master = self.Id();
    bool setUp = (record.DoNotSetup & 0xFF) == 0;
    if (setUp) DetonateThrownItem(*flying);
    if (self.IsControlled()) {
        flying->Settle();
        return;
    }
    if (!IsMultiplayerGame() && !IsReplayPlaying() && !IsReplayPaused() && self.IsLocalSide()) {
        RaiseNoise(&self, self.Position(), ThrowNoise);
        WarnNeutralsOfThrow(self, landing);
    }
    grenade.Explosive->LandingPoint = landing;
    WarnSquadAi(self, grenade, record.DoNotSetup, landing);
    RaiseGrenadeCamera(self, *flying, landing);
    self.PerformIdleChecks = 0;
}

void MonsterCombat::EjectLauncherShell(Item& launcher) {
    Monster& self = SelfOf(*this);
    if (!launcher.Explosive || !launcher.Explosive->SpentShell) return;
    launcher.Explosive->SpentShell = false;
    const ItemType* round = launcher.GetAmmoType();
    if (!round || round->Firing.Casing.empty() || round->Firing.Casing == "None") return;
    Vector3 origin = self.GetHandPoint() + Vector3{0, 0.08f, 0};
    float a = self.Heading() + (RandomUnit() - 0.5f) * 0.7853982f;
    Vector3 direction{std::cos(a), 0, std::sin(a)};
    direction.Y += (RandomUnit() - 0.5f) * 0.15f + 0.45f;
    direction = Normalize(direction);
    float speed = (RandomUnit() + 8) * 0.15f;
    if (const ModelInstance* hands = self.HandModel()) {
        Matrix4 point;
        if (hands->GetPointMatrix(hands->FindPoint("LAUNCHER"), point)) {
            origin = point.Translation();
            Vector3 x = point.Row(0);
            float length = Length(x);
            if (length > 0) {
                Vector3 jitter{(2 * RandomUnit() - 1) * 0.2f, (2 * RandomUnit() - 1) * 0.2f,
                               (2 * RandomUnit() - 1) * 0.2f};
                direction = Normalize(x * (1 / length) + jitter);
                speed = length * (0.4f * RandomUnit() + 0.8f) * 0.1f;
            }
        }
    }
    const std::string& model = round->Firing.Casing;
    auto body = std::make_unique<PhysicsBody>(-1, origin, model, true, 0, !ModelFileExists(model));
    body->SetMass(round->Ammo.Mass * 0.001f, true);
    body->SetShapeKind(ShapeKind::Ejected);
    body->Velocity = direction * speed;
    body->SpinRate = 5 + (RandomUnit() - 0.5f) * 10;
    body->SpinAxis = direction * (0.7f * RandomUnit()) + Vector3{0, 1, 0};
    body->PushOutOfGeometry();
    AddDebrisBody(self.Id(), std::move(body), false);
}

}  // namespace w9
