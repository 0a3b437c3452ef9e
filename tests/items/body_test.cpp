#include <gtest/gtest.h>

#include <utility>

#include "items/body.h"

namespace w9 {
namespace {

// An unarmoured rifle hit in the torso of an average man.
constexpr float RifleTorsoDamage = 40;

MonsterBody AverageMan() { return MonsterBody{}; }

void Shoot(MonsterBody& body) {
    body.ApplyWound(7, 5, BodyPart::Torso, RifleTorsoDamage,
                    BleedingForDamage(5, RifleTorsoDamage));
}

TEST(MonsterBody, ThreeTorsoHitsKillAndTwoPutDownWithinABleed) {
    MonsterBody three = AverageMan();
    for (int i = 0; i < 3; ++i) Shoot(three);
    EXPECT_EQ(three.Health, 100) << "health falls in the update";
    BodyUpdate update = three.Update(0.1f);
    EXPECT_TRUE(update.Died);
    EXPECT_EQ(update.Killer, 7);

    MonsterBody two = AverageMan();
    Shoot(two);
    Shoot(two);
    update = two.Update(0.1f);
    EXPECT_FALSE(update.Died);
    EXPECT_FALSE(two.Incapacitated());
    EXPECT_TRUE(two.Wounded());
    EXPECT_NEAR(two.Health, 20, 1e-4);
    update = two.Update(10);
    EXPECT_EQ(update.BloodDrops, 2);
    EXPECT_TRUE(update.BecameIncapacitated);
    EXPECT_NEAR(two.Health, 20 - 2 * (40 * 20.0f / 27 / 4), 1e-3);
}

TEST(MonsterBody, BleedingDripsAQuarterOrAtLeastOneUntilTheWoundGoes) {
    MonsterBody body = AverageMan();
    body.ApplyWound(1, 5, BodyPart::LeftArm, 0, 8);
    // Only the hit's wound roll marks a part as wounded; the record itself does not.
    EXPECT_FALSE(body.LeftArmWounded);
    const float drops[] = {2, 1.5f, 1.125f, 1, 1, 1, 0.375f};
    float health = 100;
    for (float drop : drops) {
        health -= drop;
        body.Update(10);
        EXPECT_NEAR(body.Health, health, 1e-4);
    }
    EXPECT_TRUE(body.Wounds.empty());
    body.Update(10);
    EXPECT_NEAR(body.Health, health, 1e-4);
}

TEST(MonsterBody, AWoundGivenATimeStopsBleedingWhenItRunsOut) {
    MonsterBody body = AverageMan();
    body.ApplyWound(1, 5, BodyPart::LeftArm, 0, 8);
    body.Wounds.front().TimeLeft = 20;
    body.UpdateWounds(10);  // drips 2
    body.UpdateWounds(10);  // drips 1.5, and its time is up
    EXPECT_NEAR(body.Health, 96.5f, 1e-4);
    EXPECT_TRUE(body.Wounds.empty());
    body.UpdateWounds(10);
    EXPECT_NEAR(body.Health, 96.5f, 1e-4);
}

TEST(MonsterBody, ASleeperMayBeWokenOnceRestedToASixthAndALittleMore) {
    // With a maximum of 100 the line is (100 / 3 + 5) / 2 = 19.17.
    for (auto [energy, wakes] : {std::pair{19.0f, false}, {19.2f, true}, {100.0f, true}}) {
        MonsterBody body = AverageMan();
        body.StrategicEnergy = energy;
        EXPECT_EQ(body.CanWake(), wakes) << energy;
    }
}

TEST(MonsterBody, FirstAidStopsBleedingBeforeDamage) {
    MonsterBody body = AverageMan();
    body.ApplyWound(1, 5, BodyPart::Torso, 10, 6);
    EXPECT_FLOAT_EQ(body.PendingDamage(), 16);
    body.ApplyFirstAid(8);
    ASSERT_EQ(body.Wounds.size(), 1u);
    EXPECT_EQ(body.Wounds[0].Bleeding, 0);
    EXPECT_EQ(body.Wounds[0].Damage, 8);
    body.ApplyFirstAid(20);
    EXPECT_TRUE(body.Wounds.empty());
}

TEST(MonsterBody, WoundReportLevelsAndPhrases) {
    struct Case {
        float Health, Damage;
        int Level;
        WoundPhrase Phrase;
    };
    const Case cases[] = {
        {100, 5, 0, WoundPhrase::Slight},       {100, 11, 1, WoundPhrase::Slight},
        {100, 26, 2, WoundPhrase::Severe},      {100, 31, 3, WoundPhrase::Severe},
        {100, 45, 4, WoundPhrase::Severe},      {100, 60, 4, WoundPhrase::CloseToDeath},
        {20, 20, 5, WoundPhrase::CloseToDeath},
    };
    for (const Case& c : cases) {
        MonsterBody body = AverageMan();
        body.Health = c.Health;
        WoundReport report = body.ApplyWound(1, 5, BodyPart::Torso, c.Damage, 0);
        EXPECT_EQ(report.Level, c.Level) << c.Damage;
        EXPECT_EQ(report.Phrase, c.Phrase) << c.Damage;
    }
    EXPECT_EQ(WoundPhraseText(WoundPhrase::Severe), "Severely Wounded ");
}

TEST(MonsterBody, KillingWoundAndBlowsBarelyBleed) {
    MonsterBody body = AverageMan();
    body.ApplyKillingWound(3, HitType::Blast, BodyPart::Head);
    EXPECT_TRUE(body.Update(0.01f).Died);
    EXPECT_FALSE(body.Update(0.01f).Died) << "death is reported once";
    EXPECT_FLOAT_EQ(BleedingForDamage(HitType::Melee, 30), 0.1f);
}

TEST(MonsterBody, EnergyRecoversToTheStrategicLevelAndSetsPulse) {
    MonsterBody body = AverageMan();
    body.StrategicEnergy = 80;
    body.ChangeEnergy(40);
    EXPECT_EQ(body.Pulse(), 70 + 43);
    body.Update(10);
    EXPECT_FLOAT_EQ(body.Energy, 50);
    EXPECT_FLOAT_EQ(body.ShownEnergy, 50);
    body.Update(100);
    EXPECT_FLOAT_EQ(body.Energy, 80);
    EXPECT_FLOAT_EQ(body.StrategicEnergy, 80);
    body.ChangeEnergy(-500);
    EXPECT_FLOAT_EQ(body.Energy, -100);
    EXPECT_TRUE(body.Incapacitated());
    EXPECT_FALSE(body.Obstructs());
    EXPECT_EQ(body.Pulse(), 142);
    body.ChangeEnergy(300);
    EXPECT_EQ(body.Pulse(), 28);
}

}  // namespace
}  // namespace w9
