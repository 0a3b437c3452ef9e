// How likely a shot or a throw hits: the weapon's fall-off over range, the fire mode, the
// shooter's skill, fitness and familiarity with the weapon, the light on the target, how fast the
// target crosses the line of fire, and the target's pose and the body part aimed at.
#pragma once

#include "core/math/random.h"
#include "core/math/vector.h"
#include "items/item.h"

namespace w9 {

enum class HitChanceMode : int { Hip = 0, Snap = 1, Aimed = 2, Careful = 3 };
inline constexpr int HitChanceModeCount = 4;

enum class TargetPose : int { Stand = 0, Sit = 1, Lie = 2 };

// The tuning numbers of the hit chance; the defaults are the game's.
struct HitChanceCoefs {
    float ModeFactor[HitChanceModeCount] = {0.4f, 0.6f, 0.85f, 0.95f};
    float AimTimeFactor[HitChanceModeCount] = {0.3f, 0.6f, 1.0f, 1.5f};
    float SkillBase = 0.5f;
    float SkillDivisor = 200.0f;
    float LightBase = 0.5f;
    float AdoptionBase = 0.9f;
    float AdoptionDivisor = 10.0f;
    float CrossingDivisor = 5.0f;
    float PoseFactor[3] = {1.0f, 0.75f, 0.45f};
    float HeadFactor = 0.4f;
    float LimbFactor = 0.6f;
    float BurstDecay = 0.7f;
};

// The weapon's range figures: 1 at 0 m, 0.0016 at MaxRange and beyond.
struct WeaponRange {
    float EffectiveRange = 0;
    float RangeCurvature = 0;
    float MaxRange = 0;
};

struct ShotConditions {
    HitChanceMode Mode = HitChanceMode::Aimed;
    float Distance = 0;
    // 0..100.
    float Skill = 50;
    // 0..1, from the character's health, energy and wounds.
    float Fitness = 1;
    // 0..1 at the target point.
    float Light = 1;
    // 0..1: how much the shooter has used this weapon.
    float AdoptionShare = 0.5f;
    // Metres a second across the line of fire.
    float CrossingSpeed = 0;
};

inline constexpr float FarRangeFalloff = 0.0016f;

float RangeFalloff(const WeaponRange& range, float distance);
// The chance 0..1 before pose and body part.
float ComputeHitChance(const WeaponRange& range, const ShotConditions& shot,
                       const HitChanceCoefs& coefs = {});
// Pose 1, 0.75, 0.45; the head 0.4 and a limb 0.6 of the torso's chance.
float AdjustHitChanceForPose(float chance, int bodyPart, TargetPose pose,
                             const HitChanceCoefs& coefs = {});
// The n-th shot of a burst (0 the first).
float BurstShotChance(float chance, int shot, const HitChanceCoefs& coefs = {});
float ThrowAccuracy(float skill, float fitness, const HitChanceCoefs& coefs = {});
// Seconds to aim a weapon of a class and a weight in grams, for a fire mode.
float AimTime(WeaponClass weaponClass, float grams, HitChanceMode mode,
              const HitChanceCoefs& coefs = {});

// Where a shot lands around the aim point, across (x) and up (y), in metres: a tiny wobble for a
// sure shot, else a normal spread that widens as the chance falls. Prone shooters miss high only.
// Moves the point across the line from the muzzle: offset.X along the horizontal side axis,
// offset.Y along the upward axis; returns the unit direction from the muzzle to the moved point.
Vector3 OffsetAimPoint(const Vector3& muzzle, Vector3& point, const Vector2& offset);

// How far a weapon wanders in the hands during a burst: 0.8 for a weapon of up to 1 kg held
// standing by a rested shooter, less lying or sitting or for a heavier weapon, up to 2 when spent.
float SwayFactor(TargetPose shooterPose, float grams, float energyShare);

Vector2 SampleAimOffset(float chance, float distance, bool prone, Random& random = GameRandom());

}  // namespace w9
