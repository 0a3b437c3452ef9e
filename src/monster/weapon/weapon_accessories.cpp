// What a character carries round its weapon: bipod support, night-vision gear, its familiarity
// with weapon types, and how fast it crosses another's line of fire.
#include <algorithm>
#include <cmath>

#include "items/container.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/weapon/weapon_in_hand.h"

namespace w9 {
namespace {

constexpr float BipodMoved = 0.05f;
constexpr float BipodTurned = 0.005f;
constexpr float BipodReach = 0.4f;
constexpr std::uint32_t BipodProbeMask = 0x1009F;
constexpr int MaxAdoption = 100;

bool ProbeDown(const Vector3& point) {
    Level* level = CurrentLevel();
    TraceResult result;
    return level && level->TraceSegment(point, point - Vector3{0, BipodReach, 0}, BipodProbeMask,
                                        trace_mode::None, result);
}

}  // namespace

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
        Vector3 weaponPoint = GetWeaponPoint();
        Vector3 probe = GetHandPoint() * 0.3f + weaponPoint * 0.7f;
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
    if (faceGearOnly || self.GetEffectiveAimMode(false) != 4) return nullptr;
    const Item* weapon = ItemInHand();
    const Item* scope = weapon ? weapon->FindAttachment(AttachmentKind::Scope) : nullptr;
    return scope && scope->Type().Firing.ScopeType == 2 ? scope : nullptr;
}

}  // namespace w9
