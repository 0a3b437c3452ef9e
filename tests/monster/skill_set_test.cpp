#include "monster/skills/skill_set.h"

#include <gtest/gtest.h>

#include "core/files/byte_writer.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "monster/skills/skill_growth.h"

namespace w9 {
namespace {

SkillSet Read(std::string_view text, int level = 0, std::vector<FileError>* errors = nullptr) {
    TextReader reader = TextReader::OverMemory(text, "skills");
    SkillSet skills;
    skills.LoadFromIni(reader, level, errors);
    return skills;
}

TEST(SkillBlock, EnergyIsCappedByHealthAndLevelsAddToTheValue) {
    SkillSet skills = Read(
        "HP 60 EN 80 SHT 40 AddForLevel 5 " + std::string(SpecialtyKeyword) + " SNP Inventory", 3);
    EXPECT_EQ(skills[Skill::HP], 60);
    EXPECT_EQ(skills[Skill::EN], 60);
    EXPECT_EQ(skills.Initial(Skill::EN), 60);
    EXPECT_EQ(skills[Skill::SHT], 55);
    EXPECT_EQ(skills.Initial(Skill::SHT), 55);
    EXPECT_EQ(skills.Specialty, static_cast<int>(Skill::SNP));
    EXPECT_EQ(skills[Skill::STR], 0);
}

TEST(SkillBlock, TheFirstOtherWordEndsTheBlockUnreadAndBadValuesAreReported) {
    TextReader reader = TextReader::OverMemory("STR 70\nDXT lots\nInventory 1", "hero.ini");
    SkillSet skills;
    std::vector<FileError> errors;
    skills.LoadFromIni(reader, 0, &errors);
    EXPECT_EQ(skills[Skill::STR], 70);
    EXPECT_EQ(reader.ReadWord(), "Inventory");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].File, "hero.ini");
    EXPECT_NE(errors[0].What.find("line 2"), std::string::npos);
}

TEST(SkillBlock, WrittenSkillsReadBackAndTheSaveBlockKeepsProgress) {
    SkillSet skills =
        Read("HP 80 EN 70 STR 64 SHT 51 MED 12 " + std::string(SpecialtyKeyword) + " SHT");
    TextStream ini = TextStream::Deferred();
    skills.WriteIni(ini);
    SkillSet again = Read(ini.Text());
    EXPECT_EQ(again.Values, skills.Values);
    EXPECT_EQ(again.Specialty, skills.Specialty);

    skills.Progress[13] = 42.5f;
    skills.ProgressThisDay[13] = 2;
    skills[Skill::SHT] = 53;
    TextStream save = TextStream::Deferred();
    skills.Save(save);
    TextReader reader = TextReader::OverMemory(save.Text());
    SkillSet loaded;
    loaded.Load(reader);
    EXPECT_EQ(loaded.Values, skills.Values);
    EXPECT_EQ(loaded.InitialValues, skills.InitialValues);
    EXPECT_EQ(loaded.Progress, skills.Progress);
    EXPECT_EQ(loaded.ProgressThisDay, skills.ProgressThisDay);
    EXPECT_EQ(loaded.Specialty, skills.Specialty);
}

TEST(SkillRecord, UnpackReadsBothFormsAndRefusesACutRecord) {
    SkillSet skills;
    skills[Skill::HP] = 90;
    ByteWriter out;
    skills.Pack(out);
    std::vector<std::uint8_t> bytes(out.Data().begin(), out.Data().end());
    ASSERT_EQ(bytes.size(), SkillSet::PackedSize);

    SkillSet short_;
    short_.Progress.fill(7);
    EXPECT_EQ(short_.Unpack(bytes), 53u);
    EXPECT_EQ(short_[Skill::HP], 90);
    EXPECT_EQ(short_.Progress[0], 0.0f);

    bytes[52] = 1;
    for (int i = 0; i < SkillCount; ++i) {
        float value = 10.0f + static_cast<float>(i);
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    SkillSet full;
    EXPECT_EQ(full.Unpack(bytes), 157u);
    EXPECT_EQ(full.Progress[25], 35.0f);

    bytes.resize(100);
    SkillSet cut;
    cut[Skill::HP] = 5;
    EXPECT_EQ(cut.Unpack(bytes), 0u);
    EXPECT_EQ(cut[Skill::HP], 5);
}

// INT 50 learns at 0.505; SHT at 40 earns (60 x 0.05 + 0.5) x 30.000002 x 3.125 = 328.125 a unit.
TEST(SkillGrowth, ShootingGainsByHandComputedProgress) {
    struct Case {
        bool specialty;
        int points;
        float progressLeft;
    };
    for (Case c : {Case{false, 1, 65.703f}, Case{true, 5, 84.375f}}) {
        SkillSet skills;
        skills.Values[11] = skills.InitialValues[11] = 50;
        skills.Values[13] = skills.InitialValues[13] = 40;
        if (c.specialty) skills.Specialty = 13;
        Random random;
        EXPECT_EQ(GainSkillPoints(skills, Skill::SHT, 1, {}, random), c.points);
        EXPECT_EQ(skills[Skill::SHT], 40 + c.points);
        EXPECT_NEAR(skills.Progress[13], c.progressLeft, 0.01f);
        EXPECT_EQ(skills.Cooldown[13], SkillSet::CooldownAfterPoint);
    }
}

TEST(SkillGrowth, CooldownDailyLimitAndMultiplayerStopGrowth) {
    SkillSet skills;
    skills.Values[0] = skills.InitialValues[0] = 50;
    Random random;
    EXPECT_EQ(GainSkillPoints(skills, Skill::HP, 60, {}, random), 1);  // 100 x 60 / 50 = 120
    EXPECT_NEAR(skills.Progress[0], 20.0f, 1e-3f);

    // Within the cooldown nothing is learnt at all.
    EXPECT_EQ(GainSkillPoints(skills, Skill::HP, 60, {}, random), 0);
    EXPECT_NEAR(skills.Progress[0], 20.0f, 1e-3f);

    // A second point on the same day is refused before anything is learnt.
    skills.CoolDown(20.0f);
    EXPECT_EQ(GainSkillPoints(skills, Skill::HP, 60, {}, random), 0);
    EXPECT_EQ(skills[Skill::HP], 51);
    EXPECT_NEAR(skills.Progress[0], 20.0f, 1e-3f);

    SkillGainContext multiplayer{.Multiplayer = true};
    skills.ClearDailyProgress();
    EXPECT_EQ(GainSkillPoints(skills, Skill::HP, 600, multiplayer, random), 0);
}

TEST(SkillGrowth, HealthOfZeroLearnsNothing) {
    SkillSet skills;
    Random random;
    EXPECT_EQ(GainSkillPoints(skills, Skill::HP, 10, {}, random), 0);
    EXPECT_EQ(skills.Progress[0], 0.0f);
}

TEST(DerivedValues, ClampsInPlaceAndMatchesHandComputedValues) {
    SkillSet skills;
    skills[Skill::STR] = 30;
    EXPECT_EQ(skills.GetCarryCapacity(), 25000);
    EXPECT_EQ(skills[Skill::STR], 50);

    skills[Skill::AGT] = 20;
    EXPECT_FLOAT_EQ(skills.GetSpeedFactor(), 1.35f);
    skills[Skill::AGT] = 100;
    EXPECT_FLOAT_EQ(skills.GetSpeedFactor(), 2.025f);

    skills[Skill::REA] = 150;
    skills[Skill::EXP] = 40;
    EXPECT_NEAR(skills.GetStunTime(), 0.6f + 0.0f + 0.1f, 1e-5f);
    EXPECT_EQ(skills[Skill::REA], 100);

    skills[Skill::STR] = 50;
    EXPECT_NEAR(skills.GetThrowSpeed(), 13.85008f, 1e-4f);
    skills[Skill::STR] = 100;
    EXPECT_NEAR(skills.GetThrowSpeed(), 16.57387f, 1e-4f);
    EXPECT_FLOAT_EQ(skills.GetWeightFactor(14000), 2.0f);  // 90 x 100 - 2000 = 7000

    // 70 kg body, nothing carried: (70000) / (25000 + 70000) with STR raised to 50.
    SkillSet weak;
    EXPECT_NEAR(weak.GetLoadFactor(0, 70), 70000.0f / 95000.0f, 1e-6f);
    EXPECT_NEAR(ActionEnergyCost(1.0f, 100, 0, 2, 2, false), 15.0f, 1e-5f);
    EXPECT_NEAR(ActionEnergyCost(1.0f, 100, 9, 2, 1, true), 0.25f * 3.0f * 1.5f, 1e-5f);
}

}  // namespace
}  // namespace w9
