#include "scene/effects/shot_effects.h"

#include <optional>
#include <utility>

#include "core/base/installed.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"
#include "scene/effects/blood.h"
#include "scene/effects/laser_sight.h"
#include "scene/effects/smoke_clouds.h"
#include "scene/effects/sparks.h"

namespace w9 {
namespace {

constexpr const char* MuzzlePoint = "FLASH";

// The muzzle's pose in the world, while the shooter holds a model with that point.
std::optional<Matrix4> MuzzlePose(MonsterId shooter) {
    Monster* character = FindMonsterById(shooter, true);
    ModelInstance* weapon = character ? character->HandModel() : nullptr;
    if (!weapon) return std::nullopt;
    int point = weapon->FindPoint(MuzzlePoint);
    Matrix4 pose;
    if (point < 0 || !weapon->GetPointMatrix(point, pose)) return std::nullopt;
    return pose;
}

}  // namespace

EffectHandle StartShotMuzzleFlash(MonsterId shooter, const FlashLook& look) {
    EffectWorld* world = CurrentEffectWorld();
    std::optional<Matrix4> pose = MuzzlePose(shooter);
    if (!world || !pose) return {};
    return StartMuzzleFlash(*world, look, *pose, [shooter] { return MuzzlePose(shooter); });
}

void ApplyShotImpact(LevelImpact& impact, ShotImpactHooks& hooks, BulletHitInfo* info) {
    if (EffectWorld* world = CurrentEffectWorld()) ApplyLevelImpact(*world, impact, hooks, info);
}

void StartHitSparks(float distance, const Vector3& point, const Vector3& direction,
                    const Vector3& normal) {
    if (EffectWorld* world = CurrentEffectWorld())
        SpawnSparks(*world, distance, point, direction, normal);
}

void StartHitBlood(float amount, const Vector3& hitPoint, const Vector3& direction, float maxHealth,
                   float exitDistance) {
    if (EffectWorld* world = CurrentEffectWorld())
        SpawnBlood(*world, amount, hitPoint, direction, maxHealth, exitDistance);
}

EffectHandle StartGrenadeSmoke(const Vector3& origin, float duration, EmitterOwner owner,
                               std::int32_t ownerId) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return {};
    return StartSmokeCloud(*world, origin, std::move(owner), ownerId, duration);
}

void DrawWeaponLaser(const Vector3& source, const Vector3& end, bool visible) {
    PrimitiveQueue* queue = Installed<PrimitiveQueue>::Find();
    TextureCache* textures = Installed<TextureCache>::Find();
    EffectWorld* world = CurrentEffectWorld();
    if (queue && textures && world)
        DrawLaserSight(*queue, *textures, world->Pictures().LaserBeam, source, end, visible);
}

}  // namespace w9
