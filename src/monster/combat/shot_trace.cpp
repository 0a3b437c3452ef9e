#include <algorithm>
#include <cmath>
#include <vector>

#include "items/hit_chance.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {
namespace {

// A coarse trace that meets character boxes, and the fine one that meets their meshes.
constexpr std::uint32_t CoarseShotMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;
constexpr std::uint32_t FineShotMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread16;

bool Trace(const Vector3& from, const Vector3& to, std::uint32_t mask, TraceResult& result) {
    result = {};
    Level* level = CurrentLevel();
    return level && level->TraceSegment(from, to, mask, trace_mode::All, result);
}

ModelInstance* InstanceHit(const TraceResult& result) {
    Level* level = CurrentLevel();
    return level && result.Model >= 0 ? level->Models().InstanceOfModel(result.Model) : nullptr;
}

}  // namespace

float HitSurprise(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    return (std::log(p + 0.001f) - std::log(1.001f)) / (std::log(0.501f) - std::log(1.001f));
}

Monster* CharacterHitBy(const TraceResult& result) {
    ModelInstance* instance = InstanceHit(result);
    if (!instance) return nullptr;
    for (Monster* character : CharactersInSideOrder())
        if (character->Model() == instance) return character;
    return nullptr;
}

bool TraceShotPastFriends(int side, const Vector3& from, const Vector3& to, TraceResult& result) {
    bool hit = Trace(from, to, CoarseShotMask, result);
    if (!hit || result.Model < 0) return hit;
    Level* level = CurrentLevel();
    std::vector<std::int32_t> passed;
    while (result.Model >= 0) {
        std::int32_t object = result.Model;
        Monster* owner = CharacterHitBy(result);
        bool friendly = owner && owner->HasSide() &&
                        RelationBetweenSides(side, owner->SideIndex()) == Relation::Friend;
        if (!friendly) {
            TraceResult fine;
            if (Trace(from, to, FineShotMask, fine) && fine.Model == object) result = fine;
            break;
        }
        hit = Trace(from, to, FineShotMask, result);
        if (result.Model == object) break;
        passed.push_back(object);
        if (TraceModel* model = level->Geometry().FindModel(object)) model->Hittable = false;
        hit = Trace(from, to, CoarseShotMask, result);
        if (!hit) break;
    }
    for (std::int32_t object : passed)
        if (TraceModel* model = level->Geometry().FindModel(object)) model->Hittable = true;
    return hit;
}

HitOdds ComputeHitChanceWithRange(const Monster& shooter, const Item* weapon, FireMode aimMode,
                                  const Monster* target, float distance, float light) {
    if (!weapon) weapon = shooter.ItemInHand();
    HitOdds odds;
    if (!weapon || weapon->Kind() != ItemKind::Weapon) return odds;
    const FiringData& firing = weapon->Type().Firing;
    WeaponRange range{firing.EffectiveRange, firing.RangeCurvature, firing.MaxRange};
    HitChanceMode mode =
        static_cast<HitChanceMode>(std::clamp(static_cast<int>(aimMode) - 1, 0, 3));
    ShotConditions shot;
    shot.Mode = mode;
    shot.Distance = distance;
    shot.Skill = float(shooter.Skills()[Skill::SHT]);
    shot.Fitness = shooter.ComputeFitness();
    shot.Light = light;
    shot.AdoptionShare = shooter.GetWeaponAdoption(weapon);
    shot.CrossingSpeed = target ? target->GetCrossingSpeed(shooter) : 0;
    odds.Chance = ComputeHitChance(range, shot);
    odds.AimTime = AimTime(firing.Class, float(weapon->GetWeight()), mode);
    return odds;
}

}  // namespace w9
