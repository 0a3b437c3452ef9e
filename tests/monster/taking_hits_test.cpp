#include <gtest/gtest.h>

#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"
#include "monster/vitals/armour.h"

namespace w9 {
namespace {

ItemType Round(float piercing = 0.5f) {
    ItemType type;
    type.Name = "Round";
    type.Kind = ItemKind::Ammunition;
    type.Ammo.MuzzleSpeed = 800;
    type.Ammo.SpeedLoss = 1;
    type.Ammo.Mass = 5;
    type.Ammo.Deformation = 0.5f;
    type.Ammo.DamageFactor = 0.1f;
    type.Ammo.ShockFactor = 0.05f;
    type.Ammo.PiercingFactor = piercing;
    return type;
}

ItemType Vest(ArmourMaterial material, float stopping, float penetration) {
    ItemType type;
    type.Name = "Vest";
    type.Kind = ItemKind::BodyArmour;
    ArmourZone zone;
    zone.Side = ArmourSide::Full;
    zone.Material = material;
    zone.Wear = 0.1f;
    zone.Stopping = stopping;
    zone.Penetration = penetration;
    zone.BluntHealth = 0.1f;
    zone.BluntStamina = 0.2f;
    type.Zones.push_back(zone);
    return type;
}

TEST(ArmourZone, StopsCatchesOrLetsThroughByPiercing) {
    ItemType roundType = Round();
    struct Case {
        ArmourMaterial Material;
        float Piercing;
        bool Through;
        float Condition;  // of the zone afterwards
        float Energy;
        float BluntHealth;
    };
    // Stopping 40, penetration 100, wear 0.1; the round's piercing factor is 0.5.
    const Case cases[] = {
        {ArmourMaterial::Kevlar, 30, false, 1.0f, 0, 3},                     // stopped: no wear
        {ArmourMaterial::Kevlar, 50, false, 1 - 0.5f * 0.1f * 0.65f, 0, 5},  // caught: P / T
        {ArmourMaterial::Ceramics, 50, false, 0.9f, 0, 5},                   // caught, full wear
        {ArmourMaterial::Steel, 200, true, 1 - 0.2f * 0.1f, (200 - 100) / 0.5f, 10},
    };
    for (const Case& c : cases) {
        ItemType vestType = Vest(c.Material, 40, 100);
        Item vest(vestType);
        Item round(roundType);
        ArmourPassage passage{1000, c.Piercing, 0, 0};
        EXPECT_EQ(PenetrateArmourZone(round, vest, 0, passage), c.Through) << c.Piercing;
        EXPECT_NEAR(vest.ZoneCondition(0), c.Condition, 1e-5f) << c.Piercing;
        EXPECT_NEAR(passage.Energy, c.Energy, 1e-3f) << c.Piercing;
        EXPECT_NEAR(passage.BluntHealth, c.BluntHealth, 1e-4f) << c.Piercing;
        EXPECT_NEAR(passage.BluntStamina, 2 * c.BluntHealth, 1e-4f) << c.Piercing;
        if (c.Through) {
            // e = T / P = 0.5, k = 0.5.
            EXPECT_NEAR(round.Round.Damage, 0.1f * 1.125f, 1e-6f);
            EXPECT_NEAR(round.Round.Shock, 0.05f * 1.2f, 1e-6f);
            EXPECT_NEAR(round.Round.Piercing, 0.5f * 0.75f, 1e-6f);
        }
    }
}

TEST(ArmourZone, TheSideStruckFollowsTheVictimsHeading) {
    struct Case {
        Vector3 Direction;
        float Heading;
        ArmourSide Side;
    };
    // Heading 0 faces +z; the across axis is -x.
    const Case cases[] = {
        {{0, 0, 1}, 0, ArmourSide::Back},           {{0, 0, -1}, 0, ArmourSide::Front},
        {{-1, 0, 0}, 0, ArmourSide::Right},         {{1, 0, 0}, 0, ArmourSide::Left},
        {{1, 0, 0}, 1.5707964f, ArmourSide::Front},  // facing -x
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArmourHitSide(c.Direction, c.Heading), c.Side) << c.Direction.X << c.Heading;
}

struct TakingHitsTest : CharacterTest {
    TakingHitsTest() { SeedRandom(7); }
};

TEST_F(TakingHitsTest, AHeadHitOfFullHealthDamageKillsOutright) {
    Monster& victim = Make();
    Monster& attacker = Make();
    float result = victim.TakeHit(&attacker, 5, 100, 0, BodyPart::Head, true);
    EXPECT_FLOAT_EQ(result, 200);
    ASSERT_EQ(victim.Body().Wounds.size(), 1u);
    EXPECT_FLOAT_EQ(victim.Body().Wounds[0].Bleeding, MonsterBody::KillingBleeding);
    EXPECT_EQ(victim.Body().Wounds[0].Attacker, attacker.Id().Value);
    EXPECT_TRUE(victim.Remarks().Killed);
    EXPECT_TRUE(victim.Remarks().KilledByFirstHit);
    victim.Body().Update(0.1f);
    EXPECT_TRUE(victim.IsDead());
}

TEST_F(TakingHitsTest, AHitWithoutDamageChangesNothing) {
    Monster& victim = Make();
    EXPECT_EQ(victim.TakeHit(nullptr, 5, 0, 0, BodyPart::Torso, false), 0);
    EXPECT_TRUE(victim.Body().Wounds.empty());
    EXPECT_FLOAT_EQ(victim.Body().Energy, 100);
    EXPECT_FALSE(victim.Remarks().Hit);
}

TEST_F(TakingHitsTest, TheWoundTakesThePartsShareAndBlowsBleedLittle) {
    struct Case {
        BodyPart Part;
        int HitType;
        float Damage;    // of the wound
        float Bleeding;  // of the wound
    };
    const Case cases[] = {
        {BodyPart::Torso, 5, 0.25f, 0.25f * 20 / 27},
        {BodyPart::Head, 5, 0.1f, 0.1f * 20 / 27},
        {BodyPart::LeftArm, HitType::Melee, 0.05f, 0.1f},
        {static_cast<BodyPart>(9), HitType::Thrown, 0.25f, 0.1f},
    };
    for (const Case& c : cases) {
        Monster& victim = Make();
        EXPECT_FLOAT_EQ(victim.TakeHit(nullptr, c.HitType, 1, 0, c.Part, true), c.Damage);
        ASSERT_EQ(victim.Body().Wounds.size(), 1u);
        EXPECT_FLOAT_EQ(victim.Body().Wounds[0].Bleeding, c.Bleeding);
        EXPECT_TRUE(victim.Remarks().Hit);
    }
}

TEST_F(TakingHitsTest, StaminaLossStaggersKnocksDownOrKnocksOut) {
    // Stagger: the energy stays above 0 and a hit reaction runs first; x = 4 x 10 / 100 stays
    // within the hurt animation (0.5 s for a character without a model), so nothing is left over
    // for a stun.
    Monster& staggered = Make();
    staggered.TakeHit(nullptr, 5, 0.01f, 10, BodyPart::Torso, true);
    EXPECT_FLOAT_EQ(staggered.Body().Energy, 90);
    ASSERT_TRUE(staggered.HasActions());
    ASSERT_TRUE(staggered.Head()->Is(ActionKind::HitReaction));
    EXPECT_EQ(staggered.Head()->As<action::HitReaction>()->Reaction, 2);
    EXPECT_TRUE(staggered.Head()->Cancellable);  // a new order may cut the stagger short

    // Knock-down: below 0, the energy is set from x = 4 x 20 / 100 x 3.75 = 3 and what runs: the
    // hit's adrenaline (3.4 x 1.2^2 > 4) has stunned him for his own 2.1 s, so x = 0.3 x 2.1 + 3.
    Monster& fallen = Make();
    fallen.Body().ChangeEnergy(10);
    fallen.TakeHit(nullptr, 5, 0.01f, 20, BodyPart::Torso, true);
    EXPECT_NEAR(fallen.Body().Energy, -3.63f, 1e-4f);
    EXPECT_FALSE(fallen.IsIncapacitated());

    // Limbs take a quarter of the stamina damage.
    Monster& limb = Make();
    limb.TakeHit(nullptr, 5, 0.01f, 40, BodyPart::Legs, true);
    EXPECT_FLOAT_EQ(limb.Body().Energy, 90);

    // Knock-out: down to minus the maximum.
    Monster& out = Make();
    out.TakeHit(nullptr, 5, 0.01f, 250, BodyPart::Torso, true);
    EXPECT_TRUE(out.IsIncapacitated());
    EXPECT_FALSE(out.HasActions());
}

TEST_F(TakingHitsTest, FitnessFallsWithWoundsEnergyAndHealth) {
    Monster& c = Make();
    EXPECT_FLOAT_EQ(c.ComputeFitness(), 1.0f);
    c.Body().RightArmWounded = true;
    c.Body().LegsWounded = true;
    c.Body().ChangeEnergy(50);
    EXPECT_FLOAT_EQ(c.ComputeFitness(), 0.1f + 0.3f + 0.4f - 0.2f);
    EXPECT_TRUE(c.CannotWalk());
}

TEST_F(TakingHitsTest, EachWoundedArmTakesHalfTheArmsCondition) {
    struct Case {
        bool Left, Right;
        float Condition;
    };
    for (Case c : {Case{false, false, 1}, Case{true, false, 0.5f}, Case{false, true, 0.5f},
                   Case{true, true, 0}}) {
        Monster& character = Make();
        character.Body().LeftArmWounded = c.Left;
        character.Body().RightArmWounded = c.Right;
        EXPECT_FLOAT_EQ(character.ArmCondition(), c.Condition) << c.Left << c.Right;
    }
}

TEST_F(TakingHitsTest, ARoundsEnergyAtTheVictimMakesTheDamage) {
    ItemType roundType = Round();
    Monster& victim = Make();
    Monster& shooter = Make({0, 0, 10});
    Item round(roundType);
    // v = 800 - 10 x 1 = 790; E0 = 0.0005 x 5 x 790^2 = 1560.25; torso: 0.25 x E x 0.1.
    float result = victim.TakeProjectileHit(&shooter, 5, 1, round, BodyPart::Torso, {0, 1, 10},
                                            {0, 1, 0}, true);
    const float e0 = 1560.25f;
    if (victim.Remarks().Killed) {
        EXPECT_FLOAT_EQ(result, 200);
    } else {
        EXPECT_GE(result, 0.25f * 0.6f * e0 * 0.1f - 1e-3f);
        EXPECT_LE(result, 0.25f * e0 * 0.1f + 1e-3f);
    }
    // A dead victim takes nothing.
    victim.Body().Health = 0;
    EXPECT_EQ(victim.TakeProjectileHit(&shooter, 5, 1, round, BodyPart::Torso, {}, {}, true), 0);
}

TEST_F(TakingHitsTest, ArmourStopsAWeakRoundLeavingOnlyTheBluntBlow) {
    ItemType roundType = Round(0.01f);
    ItemType vestType = Vest(ArmourMaterial::Kevlar, 1000, 2000);
    for (bool armourApplies : {true, false}) {
        Monster& victim = Make();
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Back, 1, 1, true, {ItemKind::BodyArmour}});
        auto vest = std::make_unique<Item>(vestType);
        Item* worn = vest.get();
        ASSERT_TRUE(inventory->Put(vest));
        victim.SetInventory(std::move(inventory));
        ASSERT_EQ(victim.GetBodyArmour(), worn);
        Item round(roundType);
        float result = victim.TakeProjectileHit(nullptr, 5, 1, round, BodyPart::Torso, {0, 1, 10},
                                                {0, 1, 0}, armourApplies);
        if (victim.Remarks().Killed) continue;
        // P = E x 0.01 below the stopping threshold: health damage 0.1 x P, at most 15.6.
        if (armourApplies)
            EXPECT_LE(result, 0.25f * 0.1f * 15.61f);
        else
            EXPECT_GE(result, 0.25f * 0.6f * 1560.25f * 0.1f - 1e-3f);
        EXPECT_FLOAT_EQ(worn->ZoneCondition(0), 1.0f);
    }
}

}  // namespace
}  // namespace w9
