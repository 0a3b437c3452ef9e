// A character caught by a blast: the wave pushes the body away, wounds it by how close it stood,
// shakes it and, when the shock was great, knocks it down at the next step.
#include "monster/vitals/blast_reaction.h"

#include <algorithm>
#include <cmath>

#include "control/controller/player_controller.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "scene/effects/blast_wave.h"

namespace w9 {
namespace {

constexpr float ReachOverRadius = 1.2f;
constexpr float BlastAdrenaline = 3.0f;
constexpr int BlastAdrenalineKind = 4;
constexpr float BaseStun = 1.0f;

// The blast hit types run from the plain blast up to two more; the exploding item's category
// picks one of them.
int BlastHitTypeOf(const ItemType& exploding) {
    int category = exploding.Category;
    return category >= HitType::Blast && category <= HitType::Blast + 2 ? category : HitType::Blast;
}

float DistanceToBox(const Vector3& point, const BoundingBox& box) {
    Vector3 nearest{std::clamp(point.X, box.Min.X, box.Max.X),
                    std::clamp(point.Y, box.Min.Y, box.Max.Y),
                    std::clamp(point.Z, box.Min.Z, box.Max.Z)};
    return Length(point - nearest);
}

}  // namespace

float BlastReach(const ItemType& exploding) {
    switch (exploding.Kind) {
        case ItemKind::Weapon:
        case ItemKind::Ammunition:
            return exploding.Grenade.Present ? exploding.Grenade.Radius * ReachOverRadius : 0;
        case ItemKind::Mine: return exploding.Mine.ExplWaveDist * ReachOverRadius;
        default: return 0;
    }
}

BlastHit ComputeBlastHit(float distance, float reach, float speedLossShare, bool groundKnown) {
    BlastHit hit;
    hit.Ratio = distance / reach;
    hit.HitDistance = reach * hit.Ratio * hit.Ratio;
    float near = 1 - hit.Ratio;
    hit.RelativeSpeed = hit.HitDistance * speedLossShare + near * near;
    hit.StunSeconds = near + BaseStun;
    if (groundKnown) hit.StunSeconds *= 2;
    return hit;
}

float MonsterVitals::OnExplosion(const ExplosionWave* wave, float strength) {
    if (!wave) return ReactToBlast(nullptr, strength);
    BlastRecord blast{wave->Centre, ItemTypes().At(wave->ItemType),
                      FindItemTypeByName(WaveItemType), MonsterId(wave->Master)};
    return ReactToBlast(&blast, strength);
}

float MonsterVitals::ReactToBlast(const BlastRecord* blast, float strength) {
    Monster& self = SelfOf(*this);
    m_BlastStepPending = true;
    Vector3 centre;
    if (blast)
        centre = blast->Centre;
    else if (PlayerController* controller = FindPlayerController())
        centre = controller->GetCursorWorldPoint();
    BoundingBox box = self.CollisionBox();
    box.Min = box.Min + self.Position();
    box.Max = box.Max + self.Position();
    Vector3 away = box.Centre() - centre;
    float pushed = -1;
    if (float length = Length(away); length > 0) {
        self.ApplyPush(away, strength);
        if (self.PhysicsDriven())
            pushed = length < 1 ? 1 - 0.5f * (length - 1) * (length - 1) : length;
    }
    if (!blast) return 0;
    float d = pushed > 0 ? pushed : DistanceToBox(centre, box);

    // Without a reach the distance means nothing: the push is all.
    float reach = blast->Exploding ? BlastReach(*blast->Exploding) : 0;
    const ItemType* waveType = blast->Wave;
    if (reach <= 0 || !waveType) return d;
    const AmmoData& ammo = waveType->Ammo;
    float lossShare = ammo.MuzzleSpeed > 0 ? ammo.SpeedLoss / ammo.MuzzleSpeed : 0;
    BlastHit hit = ComputeBlastHit(d, reach, lossShare, self.HasGroundInfo());
    Vector3 toCentre = centre - self.Position();
    float length = Length(toCentre);
    Vector3 point = self.Position();
    if (length > 0) point = point + toCentre * (hit.HitDistance / length);
    Item wave(*waveType);
    Monster* attacker = FindMonsterById(blast->Attacker, true);
    float damage = TakeProjectileHit(attacker, BlastHitTypeOf(*blast->Exploding), hit.RelativeSpeed,
                                     wave, BodyPart::Torso, point, self.Position(), true);
    self.BlastShock = m_Body.Health > 0 ? damage / m_Body.Health : 0;

    // In a network game the machine that runs the character carries the rest out.
    if (!self.IsRunHere()) return d;
    self.CancelActions(CancelScope::KeepUncancellable);
    self.LowerWeapon(true);
    AddAdrenaline(BlastAdrenalineKind, BlastAdrenaline);
    Stun(hit.StunSeconds, false);
    return d;
}

void MonsterVitals::OnBlastStep() {
    if (!m_BlastStepPending) return;
    m_BlastStepPending = false;
    Monster& self = SelfOf(*this);
    if (IsBlastShocked() && !self.IsDead()) self.SetPose(Pose::Lay);
    self.BlastShock = 0;
}

}  // namespace w9
