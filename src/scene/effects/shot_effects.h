// What the characters' shots and hits start in the scene, for a character given by id: the
// muzzle flash at the weapon's muzzle, the level half of a hit, sparks, blood, a smoke grenade's
// cloud and a laser beam. Each does nothing (or answers none) while there is no effect world.
#pragma once

#include <cstdint>

#include "core/math/vector.h"
#include "scene/effects/bullet_hit.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/muzzle_flash.h"
#include "scene/effects/particle_emitter.h"
#include "world/monster_id.h"

namespace w9 {

// The flash of a shot at the "FLASH" point of the model in the shooter's hands; it follows the
// muzzle while the shooter and that model are there. None without the model or its point.
EffectHandle StartShotMuzzleFlash(MonsterId shooter, const FlashLook& look);

// The level half of a bullet's hit; the caller has seeded the game's generator with its seed.
void ApplyShotImpact(LevelImpact& impact, ShotImpactHooks& hooks, BulletHitInfo* info);
// The sparks of a bullet that flew `distance` metres before it struck a hard surface.
void StartHitSparks(float distance, const Vector3& point, const Vector3& direction,
                    const Vector3& normal);
// The blood of `amount` of damage on a character of that maximum health, hit along `direction`;
// `exitDistance` is where the ray leaves the character's mesh (negative: it does not).
void StartHitBlood(float amount, const Vector3& hitPoint, const Vector3& direction, float maxHealth,
                   float exitDistance);
// The cloud of a smoke grenade gone off at the origin, for `duration` seconds of smoke; its
// emitters follow the owner (the grenade's object, by id) while it is there.
EffectHandle StartGrenadeSmoke(const Vector3& origin, float duration, EmitterOwner owner = {},
                               std::int32_t ownerId = -1);
// A laser attachment's beam for this frame: red when the laser is visible, green when it is not.
void DrawWeaponLaser(const Vector3& source, const Vector3& end, bool visible);

}  // namespace w9
