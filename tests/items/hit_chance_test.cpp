#include <gtest/gtest.h>

#include <cmath>

#include "items/body.h"
#include "items/hit_chance.h"

namespace w9 {
namespace {

// A rifle: effective 300 m, curvature 10, reach 800 m. Worked by hand:
// atan(3) = 1.249046, atan(-5) = -1.373401, atan(2.7) = 1.216091, so the fall-off at 30 m is
// 0.0016 + 0.9984 x (1.216091 + 1.373401) / 2.622447 = 0.987454.
const WeaponRange Rifle{300, 10, 800};

TEST(HitChance, RangeFalloffEnds) {
    EXPECT_NEAR(RangeFalloff(Rifle, 0), 1, 1e-6);
    EXPECT_NEAR(RangeFalloff(Rifle, 30), 0.987454, 1e-5);
    EXPECT_FLOAT_EQ(RangeFalloff(Rifle, 800), FarRangeFalloff);
    EXPECT_FLOAT_EQ(RangeFalloff(Rifle, 5000), FarRangeFalloff);
    EXPECT_EQ(RangeFalloff(WeaponRange{}, 10), 0) << "no weapon, no chance";
}

TEST(HitChance, TableWorkedByHand) {
    // Average soldier: skill 50 (0.75), fit (1), day (1), half used to the weapon (0.95).
    struct Case {
        const char* What;
        ShotConditions Shot;
        float Chance;
    };
    const Case cases[] = {
        {"aimed at 30 m", {HitChanceMode::Aimed, 30}, 0.987454f * 0.85f * 0.75f * 0.95f},
        {"from the hip", {HitChanceMode::Hip, 30}, 0.987454f * 0.4f * 0.75f * 0.95f},
        {"careful", {HitChanceMode::Careful, 30}, 0.987454f * 0.95f * 0.75f * 0.95f},
        {"at night",
         {HitChanceMode::Aimed, 30, 50, 1, 0},
         0.987454f * 0.85f * 0.75f * 0.95f * 0.5f},
        {"crossing at 5 m/s",
         {HitChanceMode::Aimed, 30, 50, 1, 1, 0.5f, 5},
         0.987454f * 0.85f * 0.75f * 0.95f / 2},
        {"expert, fully used", {HitChanceMode::Aimed, 30, 100, 1, 1, 1}, 0.987454f * 0.85f},
        {"half fit novice",
         {HitChanceMode::Snap, 30, 0, 0.5f, 1, 0},
         0.987454f * 0.6f * 0.5f * 0.5f * 0.9f},
        {"beyond reach", {HitChanceMode::Aimed, 900}, 0.0016f * 0.85f * 0.75f * 0.95f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeHitChance(Rifle, c.Shot), c.Chance, 1e-5) << c.What;
    EXPECT_NEAR(ComputeHitChance(Rifle, {HitChanceMode::Aimed, 30}), 0.6f, 0.01f);
}

TEST(HitChance, PoseBodyPartAndBurst) {
    const int head = static_cast<int>(BodyPart::Head);
    const int torso = static_cast<int>(BodyPart::Torso);
    const int legs = static_cast<int>(BodyPart::Legs);
    EXPECT_FLOAT_EQ(AdjustHitChanceForPose(0.6f, torso, TargetPose::Stand), 0.6f);
    EXPECT_FLOAT_EQ(AdjustHitChanceForPose(0.6f, torso, TargetPose::Sit), 0.45f);
    EXPECT_FLOAT_EQ(AdjustHitChanceForPose(0.6f, head, TargetPose::Lie), 0.6f * 0.45f * 0.4f);
    EXPECT_FLOAT_EQ(AdjustHitChanceForPose(0.6f, legs, TargetPose::Stand), 0.36f);
    EXPECT_FLOAT_EQ(BurstShotChance(0.6f, 0), 0.6f);
    EXPECT_FLOAT_EQ(BurstShotChance(0.6f, 2), 0.6f * 0.49f);
    EXPECT_FLOAT_EQ(ThrowAccuracy(50, 0.8f), 0.6f);
}

TEST(HitChance, AimTimeByClassWeightAndMode) {
    EXPECT_NEAR(AimTime(WeaponClass::Rifle, 3600, HitChanceMode::Aimed), 0.725714f, 1e-5);
    EXPECT_NEAR(AimTime(WeaponClass::Rifle, 3600, HitChanceMode::Careful), 1.088571f, 1e-5);
    EXPECT_NEAR(AimTime(WeaponClass::Pistol, 900, HitChanceMode::Snap), 0.21f, 1e-6);
    EXPECT_NEAR(AimTime(WeaponClass::Other, 900, HitChanceMode::Hip), 0.03f, 1e-6);
}

TEST(HitChance, SwayFollowsPoseWeightAndTiredness) {
    struct Case {
        TargetPose Pose;
        float Grams, Energy, Expected;
    };
    for (const Case& c : {
             Case{TargetPose::Stand, 900, 1, 0.8f},  // a rested shooter: 0.8
             Case{TargetPose::Sit, 900, 1, 0.8f * 0.8f},
             Case{TargetPose::Lie, 900, 1, 0.3f * 0.8f},
             Case{TargetPose::Stand, 4600, 1, 0.7f * 0.8f},  // 0.5 + 3600 / 18000
             Case{TargetPose::Stand, 12000, 1, 0.5f * 0.8f},
             Case{TargetPose::Lie, 4600, 0.5f, 0.3f * 0.7f * 1.4f},
             Case{TargetPose::Stand, 900, 0, 2.0f},
         })
        EXPECT_NEAR(SwayFactor(c.Pose, c.Grams, c.Energy), c.Expected, 1e-5f)
            << int(c.Pose) << " " << c.Grams << " " << c.Energy;
}

TEST(HitChance, AimOffsetIsTinyForSureShotsAndHighOnlyWhenProne) {
    Random random(9);
    for (int i = 0; i < 200; ++i) {
        Vector2 sure = SampleAimOffset(0.99f, 30, true, random);
        EXPECT_LE(std::abs(sure.X), 0.005f);
        EXPECT_GE(sure.Y, 0);
        EXPECT_LE(sure.Y, 0.008f);
        Vector2 wild = SampleAimOffset(0.3f, 10, true, random);
        EXPECT_GE(wild.Y, 0);
    }
    float spread = 0;
    for (int i = 0; i < 200; ++i) spread += std::abs(SampleAimOffset(0.3f, 30, false, random).X);
    EXPECT_GT(spread / 200, 0.05f);
}

}  // namespace
}  // namespace w9
