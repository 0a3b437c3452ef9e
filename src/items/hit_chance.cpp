// The hit chance and aiming rules.
#include "items/hit_chance.h"

#include <algorithm>
#include <cmath>

#include "core/math/spread.h"
#include "items/body.h"

namespace w9 {

namespace {

int ModeIndex(HitChanceMode mode) {
    return std::clamp(static_cast<int>(mode), 0, HitChanceModeCount - 1);
}

float ClassAimTime(WeaponClass weaponClass, float w) {
    switch (weaponClass) {
        case WeaponClass::Pistol: return (w - 600) * 0.0005f + 0.2f;
        case WeaponClass::Smg: return (w - 1900) * 0.00011904762f + 0.35f;
        case WeaponClass::Sniper:
        case WeaponClass::MachineGun:
        case WeaponClass::Launcher: return (w - 4000) * 0.00014f + 0.9f;
        case WeaponClass::Shotgun: return (w - 2500) * 0.0001142857142857143f + 0.6f;
        case WeaponClass::Rifle: return (w - 2500) * 0.000114285715f + 0.6f;
        default: return 0.1f;
    }
}

}  // namespace

float RangeFalloff(const WeaponRange& range, float distance) {
    if (range.MaxRange <= 0) return 0;
    if (distance >= range.MaxRange) return FarRangeFalloff;
    distance = std::max(distance, 0.0f);
    auto curve = [&](float d) {
        return std::atan((range.EffectiveRange - d) * range.RangeCurvature / 1000.0f);
    };
    const float atNear = curve(0);
    const float atFar = curve(range.MaxRange);
    if (atNear - atFar <= 0) return 1;
    const float share = (curve(distance) - atFar) / (atNear - atFar);
    return FarRangeFalloff + (1 - FarRangeFalloff) * share;
}

float ComputeHitChance(const WeaponRange& range, const ShotConditions& shot,
                       const HitChanceCoefs& coefs) {
    float chance = RangeFalloff(range, shot.Distance);
    chance *= coefs.ModeFactor[ModeIndex(shot.Mode)];
    chance *= coefs.SkillBase + std::clamp(shot.Skill, 0.0f, 100.0f) / coefs.SkillDivisor;
    chance *= std::clamp(shot.Fitness, 0.0f, 1.0f);
    chance *= coefs.LightBase + std::clamp(shot.Light, 0.0f, 1.0f) * (1 - coefs.LightBase);
    chance *=
        coefs.AdoptionBase + std::clamp(shot.AdoptionShare, 0.0f, 1.0f) / coefs.AdoptionDivisor;
    chance /= 1 + std::max(shot.CrossingSpeed, 0.0f) / coefs.CrossingDivisor;
    return std::clamp(chance, 0.0f, 1.0f);
}

float AdjustHitChanceForPose(float chance, int bodyPart, TargetPose pose,
                             const HitChanceCoefs& coefs) {
    chance *= coefs.PoseFactor[std::clamp(static_cast<int>(pose), 0, 2)];
    if (bodyPart == static_cast<int>(BodyPart::Head))
        chance *= coefs.HeadFactor;
    else if (bodyPart >= static_cast<int>(BodyPart::RightArm) &&
             bodyPart <= static_cast<int>(BodyPart::Legs))
        chance *= coefs.LimbFactor;
    return std::clamp(chance, 0.0f, 1.0f);
}

float BurstShotChance(float chance, int shot, const HitChanceCoefs& coefs) {
    return chance * std::pow(coefs.BurstDecay, static_cast<float>(std::max(shot, 0)));
}

float SwayFactor(TargetPose shooterPose, float grams, float energyShare) {
    float pose = shooterPose == TargetPose::Lie   ? 0.3f
                 : shooterPose == TargetPose::Sit ? 0.8f
                                                  : 1.0f;
    float weight = grams <= 1000    ? 1.0f
                   : grams >= 10000 ? 0.5f
                                    : 0.5f + (grams - 1000) * 0.000055555556f;
    return pose * weight * (1.2f * (1 - energyShare) + 0.8f);
}

float ThrowAccuracy(float skill, float fitness, const HitChanceCoefs& coefs) {
    float accuracy = (coefs.SkillBase + std::clamp(skill, 0.0f, 100.0f) / coefs.SkillDivisor) *
                     std::clamp(fitness, 0.0f, 1.0f);
    return std::clamp(accuracy, 0.0f, 1.0f);
}

float AimTime(WeaponClass weaponClass, float grams, HitChanceMode mode,
              const HitChanceCoefs& coefs) {
    return std::max(ClassAimTime(weaponClass, grams), 0.0f) * coefs.AimTimeFactor[ModeIndex(mode)];
}

Vector2 SampleAimOffset(float chance, float distance, bool prone, Random& random) {
    constexpr float SureChance = 0.75f;
    constexpr float TinySpread = 0.01f;
    const float miss = (1 - chance) * 4;
    const float g = chance >= SureChance ? miss * miss : 1.0f;
    Vector2 offset;
    if (chance >= SureChance && g < TinySpread) {
        offset.X = (2 * random.Unit() - 1) * 0.005f;
        offset.Y = prone ? random.Unit() * 0.008f : (2 * random.Unit() - 1) * 0.008f;
        return offset;
    }
    const float limit = distance > 15 ? 7.0f : 0.4f * distance + 1;
    offset = SampleSpreadOffset(0.5f * g, 0.8f * g, chance, limit, random);
    if (prone) offset.Y = std::abs(offset.Y);
    return offset;
}

Vector3 OffsetAimPoint(const Vector3& muzzle, Vector3& point, const Vector2& offset) {
    Vector3 line = point - muzzle;
    float length = Length(line);
    if (length <= 0) return {0, 0, 1};
    Vector3 forward = line * (1 / length);
    Vector3 side = Cross(Vector3{0, 1, 0}, forward);
    float sideLength = Length(side);
    side = sideLength > 0 ? side * (1 / sideLength) : Vector3{1, 0, 0};
    Vector3 up = Cross(forward, side);
    point = point + side * offset.X + up * offset.Y;
    Vector3 moved = point - muzzle;
    float movedLength = Length(moved);
    return movedLength > 0 ? moved * (1 / movedLength) : forward;
}

}  // namespace w9
