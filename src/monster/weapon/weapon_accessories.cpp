// What a character carries round its weapon: the light and the laser fitted to it, bipod
// support, night-vision gear, its familiarity with weapon types, and how fast it crosses
// another's line of fire.
#include <algorithm>
#include <cmath>

#include "items/container.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/weapon/weapon_in_hand.h"
#include "scene/effects/shot_effects.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"

namespace w9 {
namespace {

constexpr float BipodMoved = 0.05f;
constexpr float BipodTurned = 0.005f;
constexpr float BipodReach = 0.4f;
constexpr std::uint32_t BipodProbeMask = trace_mask::Ground | trace_mask::Unread16;
constexpr int MaxAdoption = 100;

bool ProbeDown(const Vector3& point) {
    Level* level = CurrentLevel();
    TraceResult result;
    return level && level->TraceSegment(point, point - Vector3{0, BipodReach, 0}, BipodProbeMask,
                                        trace_mode::None, result);
}

// The weapon light: a warm spot light with a narrow cone.
constexpr float LightRed = 1.0f, LightGreen = 1.0f, LightBlue = 0.6f, LightStrength = 3.0f;
constexpr float LightInnerCone = 0.13962634f, LightOuterCone = 0.17453294f;
constexpr float LightAttenuation = 0.1f, LightRangeShare = 0.75f;
// The laser's trace stops at level geometry and at every kind of object.
constexpr std::uint32_t LaserMask = trace_mask::LevelAndModels;
constexpr std::int32_t LaserTraceMode = trace_mode::Characters | trace_mode::SceneObjects;

bool PointOf(const ModelInstance& model, std::string_view name, Vector3& point) {
    Matrix4 matrix;
    if (!model.GetPointMatrix(model.FindPoint(name), matrix)) return false;
    point = matrix.Translation();
    return true;
}

struct Ray {
    Vector3 From;
    Vector3 Direction;  // unit length
};

Vector3 Unit(const Vector3& v) {
    float length = Length(v);
    return length > 0 ? v * (1 / length) : Vector3{0, 0, 1};
}

// Where a device on the weapon shines from and where to: the weapon model's "LASER" point
// toward its "CENTER" when asked and present, otherwise along the barrel from "CENTER" out
// through the muzzle ("FLASH"), and from the middle of the model's box without a centre.
std::optional<Ray> DeviceRay(const ModelInstance& weapon, bool laser) {
    Vector3 from, centre;
    bool hasCentre = PointOf(weapon, "CENTER", centre);
    if (laser && hasCentre && PointOf(weapon, "LASER", from)) return Ray{from, Unit(centre - from)};
    if (!PointOf(weapon, "FLASH", from)) return std::nullopt;
    if (!hasCentre) {
        std::array<float, 6> box = weapon.GetWorldBounds();
        centre = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    }
    return Ray{from, Unit(from - centre)};
}

// The target of a fire order at a character at the head of the queue.
bool FiresAtCharacter(const Monster& self) {
    if (self.Actions().empty()) return false;
    const ActionNode& head = self.Actions().front();
    if (const auto* fire = head.As<action::FireAt>()) return bool(fire->Fire.Target);
    return head.Is(ActionKind::FireAtCharacter);
}

bool AimsOrFires(const Monster& self) {
    if (Aims(self.AimMode())) return true;
    if (self.Actions().empty()) return false;
    const ActionNode& head = self.Actions().front();
    return head.Is(ActionKind::FireAt) || head.Is(ActionKind::Aim);
}

}  // namespace

void MonsterWeapon::UpdateWeaponAttachments() {
    Monster& self = SelfOf(*this);
    const Item* weapon = ItemInHand();
    LightManager* lights = CurrentLightManager();
    const ModelInstance* hands = self.HandModel();

    const Item* torch = weapon ? weapon->FindAttachment(AttachmentKind::Light) : nullptr;
    if (!torch || !weapon->IsLightOn() || !lights) {
        if (lights && m_WeaponLight) lights->ReleaseLight(m_WeaponLight);
        m_WeaponLight = {};
    } else {
        if (!lights->Find(m_WeaponLight)) {
            Light light;
            light.SetPointLight({}, LightRed, LightGreen, LightBlue, LightStrength,
                                LightRangeShare * torch->Type().Reach);
            light.Kind = LightKind::Spot;
            light.Theta = LightInnerCone;
            light.Phi = LightOuterCone;
            light.Attenuation0 = LightAttenuation;
            light.Attenuation1 = light.Attenuation2 = 0;
            light.Direction = {0, 0, 1};
            m_WeaponLight = lights->AddDynamicLight(light);
        }
        if (std::optional<Ray> ray = hands ? DeviceRay(*hands, false) : std::nullopt)
            lights->SetPositionAndDirection(m_WeaponLight, ray->From, ray->Direction);
    }

    const Item* laser = weapon ? weapon->FindAttachment(AttachmentKind::Laser) : nullptr;
    if (!laser || !hands || !hands->Visible) return;
    if (!self.IsComputerSide() && !weapon->IsLaserOn()) return;
    if (!AimsOrFires(self)) return;
    std::optional<Ray> ray = DeviceRay(*hands, true);
    if (!ray) return;
    Vector3 end = ray->From + ray->Direction * laser->Type().Reach;
    TraceResult hit;
    bool struck = false;
    if (FiresAtCharacter(self)) {
        struck = TraceShotPastFriends(self.SideIndex(), ray->From, end, hit);
    } else if (Level* level = CurrentLevel()) {
        struck = level->TraceSegment(ray->From, end, LaserMask, LaserTraceMode, hit);
    }
    bool visible = laser->Type().BeamVisible;
    if (visible || GetNightVisionDevice(false, true))
        DrawWeaponLaser(ray->From, struck && hit.Hit ? hit.Point : end, visible);
}

float MonsterWeapon::GetWeaponAdoption(const Item* item) const {
    if (!item) return 0;
    auto found = WeaponAdoptationList.find(item->Type().Index);
    return found == WeaponAdoptationList.end() ? 0 : float(found->second) * 0.01f;
}

void MonsterWeapon::AddWeaponAdoption(const Item* weapon, int amount) {
    // The item types link no weapon to a related one, so only the weapon's own type learns.
    if (!weapon) return;
    auto [entry, fresh] = WeaponAdoptationList.try_emplace(weapon->Type().Index, amount);
    if (!fresh) entry->second = std::clamp(entry->second + amount, 0, MaxAdoption);
}

bool MonsterWeapon::HasBipodSupport() {
    Monster& self = SelfOf(*this);
    const Item* weapon = ItemInHand();
    if (!weapon || !weapon->FindAttachment(AttachmentKind::Bipod)) return false;
    Pose pose = self.CurrentPose();
    if (pose == Pose::Lay) return true;
    Vector3 moved = self.Position() - BipodCheckPosition;
    if (std::abs(moved.X) > BipodMoved || std::abs(moved.Y) > BipodMoved ||
        std::abs(moved.Z) > BipodMoved ||
        std::abs(self.Heading() - BipodCheckAngles.Y) > BipodTurned) {
        BipodSupport.fill(-1);
        BipodCheckPosition = self.Position();
        BipodCheckAngles = self.Orientation();
    }
    int& support = BipodSupport[std::size_t(pose)];
    if (support == -1) {
        // The gun's own bipod point when its model has one; else a point along the barrel, 0.7
        // of the way from the hand to the muzzle, or the hand without a muzzle.
        const ModelInstance* hands = self.HandModel();
        Vector3 weaponPoint = GetWeaponPoint();
        Vector3 probe, muzzle;
        if (!hands || !PointOf(*hands, "BIPOD", probe)) {
            bool hasMuzzle = hands && PointOf(*hands, "FLASH", muzzle);
            probe = hasMuzzle ? GetHandPoint() * 0.3f + muzzle * 0.7f : GetHandPoint();
        }
        if (ProbeDown(probe))
            support = 1;
        else if (self.IsComputerSide())
            support = 0;
        else
            support = ProbeDown((probe + weaponPoint) * 0.5f) ? 1 : 0;
    }
    return support == 1;
}

float MonsterWeapon::GetCrossingSpeed(const Monster& observer) const {
    const Monster& self = SelfOf(*this);
    const ActionNode* head = self.Head();
    if (!head || !head->Is(ActionKind::Move) || head->Total <= 0) return 0;
    Vector3 velocity = (head->Destination - head->Origin) * (1 / head->Total);
    Vector3 across{-(observer.Position().Z - self.Position().Z), 0,
                   observer.Position().X - self.Position().X};
    float length = Length(across);
    if (length <= 0) return 0;
    return std::abs(Dot(velocity, across * (1 / length)));
}

const Item* MonsterWeapon::GetNightVisionDevice(bool faceGearOnly, bool switchedOnOnly) const {
    const Monster& self = SelfOf(*this);
    // Face gear has no switch of its own: worn is on.
    (void)switchedOnOnly;
    if (ItemContainer* inventory = self.Inventory())
        if (Pocket* face = inventory->FindPocket(PocketKind::Face); face && !face->Empty())
            return face->Items().front().Held.get();
    if (faceGearOnly || self.GetEffectiveAimMode(false) != FireMode::AimOptFire) return nullptr;
    const Item* weapon = ItemInHand();
    const Item* scope = weapon ? weapon->FindAttachment(AttachmentKind::Scope) : nullptr;
    return scope && scope->Type().Firing.ScopeType == 2 ? scope : nullptr;
}

}  // namespace w9
