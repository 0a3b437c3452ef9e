#include "monster/skills/skill_set.h"

#include <algorithm>
#include <cmath>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/local_strings.h"

namespace w9 {

namespace {

constexpr std::array<std::string_view, SkillCount> Names = {
    "HP",  "EN",  "EYE", "HRN", "LRK", "TMP", "STR", "STM", "DXT", "AGT", "REA", "INT", "EXP",
    "SHT", "SNP", "GFT", "HWP", "THR", "HtH", "CAM", "SAP", "MED", "STH", "LED", "CHA", "TRD"};

// Rows Lay, Sit, Stand; columns the move modes walk, run, sprint, back step, two side steps,
// creep, run-creep.
constexpr float EnergyTable[3][8] = {
    {1.2f, 0, 0, 0, 0, 3.8f, 0, 0},
    {1.5f, 5.0f, 0, 2.0f, 1.8f, 0, 4.5f, 7.0f},
    {1.0f, 2.45f, 15.0f, 1.5f, 1.0f, 0, 2.0f, 3.5f},
};

// A word that a skill value may be: a number, a named integer or the start of a range.
bool IsNumberWord(const TextReader& reader, std::string_view word) {
    if (word == "RND") return true;
    if (const NamedConstant* constant = reader.FindConstant(word)) {
        return std::holds_alternative<int>(*constant);
    }
    if (word.starts_with('-') || word.starts_with('+')) word.remove_prefix(1);
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void WriteArray(TextStream& stream, const std::array<std::int32_t, SkillCount>& values) {
    for (std::int32_t value : values) stream.WriteInt(value);
}

}  // namespace

std::string_view SkillName(Skill skill) { return Names[static_cast<int>(skill)]; }

// The local texts of the skills' names; each description stands 26 texts before its name.
constexpr std::array<int, SkillCount> SkillNameTexts = {831, 832, 823, 824, 833, 834, 822, 825, 826,
                                                        827, 828, 829, 830, 835, 836, 837, 838, 839,
                                                        840, 841, 842, 843, 844, 845, 846, 847};
constexpr int SkillDescriptionBefore = 26;

std::string_view GetSkillDisplayName(int index) {
    if (index < 0 || index >= SkillCount) return {};
    return GetLocalString(SkillNameTexts[static_cast<std::size_t>(index)]);
}

std::string_view GetSkillDescription(int index) {
    if (index < 0 || index >= SkillCount) return {};
    return GetLocalString(SkillNameTexts[static_cast<std::size_t>(index)] - SkillDescriptionBefore);
}

std::optional<Skill> FindSkill(std::string_view name) {
    for (int i = 0; i < SkillCount; ++i) {
        if (Names[i] == name) return static_cast<Skill>(i);
    }
    return std::nullopt;
}

void SkillSet::LoadFromIni(TextReader& reader, int gameLevel, std::vector<FileError>* errors) {
    Values.fill(0);
    InitialValues.fill(0);
    while (reader.HasMoreData()) {
        std::string word = reader.ScanWord();
        if (word == SpecialtyKeyword) {
            reader.Commit();
            std::string name = reader.ReadWord();
            if (std::optional<Skill> specialty = FindSkill(name)) {
                Specialty = static_cast<int>(*specialty);
            } else if (errors) {
                errors->push_back(reader.ErrorHere("the specialty names no skill: " + name));
            }
            continue;
        }
        std::optional<Skill> skill = FindSkill(word);
        if (!skill) {
            reader.Rewind();
            break;
        }
        reader.Commit();
        if (errors && !IsNumberWord(reader, reader.ScanWord())) {
            errors->push_back(reader.ErrorHere(std::string(word) + " needs a number"));
        }
        reader.Rewind();
        int value = reader.GetIntOrRandom(false);
        if (reader.TestKeyword("AddForLevel")) value += reader.GetInt() * gameLevel;
        Values[static_cast<int>(*skill)] = value;
        InitialValues[static_cast<int>(*skill)] = value;
    }
    constexpr int hp = static_cast<int>(Skill::HP);
    constexpr int en = static_cast<int>(Skill::EN);
    InitialValues[en] = std::min(InitialValues[en], InitialValues[hp]);
    Values[en] = std::min(Values[en], InitialValues[en]);
}

void SkillSet::WriteIni(TextStream& stream) const {
    for (int i = 0; i < SkillCount; ++i) {
        stream.WriteKeyword(Names[i]);
        stream.WriteInt(Values[i]);
    }
    if (Specialty >= 0 && Specialty < SkillCount) {
        stream.WriteKeyword(SpecialtyKeyword);
        stream.WriteKeyword(Names[Specialty], false);
    }
}

void SkillSet::Save(TextStream& stream) const {
    WriteArray(stream, Values);
    stream.WriteKeyword("InitialValues");
    WriteArray(stream, InitialValues);
    stream.WriteKeyword("SkillProgressInfo");
    for (float progress : Progress) stream.WriteFloat(progress);
    if (Specialty != -1) {
        stream.WriteKeyword(SpecialtyKeyword);
        stream.WriteInt(Specialty);
    }
    stream.WriteKeyword("SkillProgressThisDay");
    WriteArray(stream, ProgressThisDay);
}

void SkillSet::Load(TextReader& reader) {
    for (std::int32_t& value : Values) value = reader.GetInt();
    reader.SkipKeyword("InitialValues");
    for (std::int32_t& value : InitialValues) value = reader.GetInt();
    reader.SkipKeyword("SkillProgressInfo");
    for (float& progress : Progress) progress = reader.GetFloat();
    if (reader.TestKeyword(SpecialtyKeyword)) {
        int specialty = reader.GetInt();
        Specialty = specialty >= 0 && specialty < SkillCount ? specialty : -1;
    }
    ProgressThisDay.fill(0);
    if (reader.TestKeyword("SkillProgressThisDay")) {
        for (std::int32_t& count : ProgressThisDay) count = reader.GetInt();
    }
}

void SkillSet::Pack(ByteWriter& out) const {
    for (std::int32_t value : Values) out.U8(static_cast<std::uint8_t>(value));
    for (std::int32_t value : InitialValues) out.U8(static_cast<std::uint8_t>(value));
    out.U8(0);
}

std::size_t SkillSet::Unpack(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, "skill record");
    std::array<std::int32_t, SkillCount> values{}, initial{};
    std::array<float, SkillCount> progress{};
    for (std::int32_t& value : values) value = in.U8();
    for (std::int32_t& value : initial) value = in.U8();
    if (in.U8() != 0) {
        for (float& p : progress) p = in.F32();
    }
    if (!in.Ok()) return 0;
    Values = values;
    InitialValues = initial;
    Progress = progress;
    return in.Offset();
}

void SkillSet::CoolDown(float seconds) {
    for (float& cooldown : Cooldown) {
        if (cooldown > 0) cooldown = std::max(0.0f, cooldown - seconds);
    }
}

int SkillSet::GetCarryCapacity() {
    std::int32_t& strength = (*this)[Skill::STR];
    strength = std::max(strength, 50);
    return 300 * strength + 10000;
}

float SkillSet::GetEffortFactor(float amount) {
    float capacity = static_cast<float>(GetCarryCapacity());
    return capacity < amount ? amount / capacity : 1.0f;
}

float SkillSet::GetLoadFactor(float carriedWeight, float mass) {
    float capacity = static_cast<float>(GetCarryCapacity());
    float load = (carriedWeight + mass * 1000.0f) / (capacity + mass * 1000.0f);
    return load >= 1.0f ? load * load : load;
}

float SkillSet::GetSpeedFactor() {
    std::int32_t& agility = (*this)[Skill::AGT];
    agility = std::max(agility, 50);
    return ((static_cast<float>(agility) - 50.0f) * 0.36f + 36.0f) * 0.0375f;
}

float SkillSet::GetStunTime() {
    std::int32_t& reaction = (*this)[Skill::REA];
    std::int32_t& experience = (*this)[Skill::EXP];
    reaction = std::min(reaction, 100);
    experience = std::min(experience, 100);
    return (10.0f - 0.1f * static_cast<float>(experience)) * 0.1f +
           (100.0f - static_cast<float>(reaction)) * 0.01f + 0.1f;
}

float SkillSet::GetThrowSpeed() const {
    const float slow = 25.0f * std::sqrt(0.30691949f);
    const float fast = 35.0f * std::sqrt(0.22423938f);
    return slow + (fast - slow) * (static_cast<float>((*this)[Skill::STR]) - 50.0f) * 0.02f;
}

float SkillSet::GetWeightFactor(float weight) const {
    float bearable = 90.0f * static_cast<float>((*this)[Skill::STR]) - 2000.0f;
    return bearable < weight ? weight / bearable : 1.0f;
}

float SkillSet::GetHealingRate(float amount) const {
    return (static_cast<float>((*this)[Skill::MED]) * 0.059f + 0.1f) * amount;
}

bool CanGainSkill(const SkillSet& skills, Skill skill, bool multiplayer) {
    if (multiplayer) return false;
    int value = skills[skill];
    int initial = skills.Initial(skill);
    int today = skills.ProgressThisDay[static_cast<int>(skill)];
    switch (skill) {
        case Skill::HP: return value < initial + 10 && today == 0;
        case Skill::STR: return value < initial + 30 && today == 0;
        case Skill::DXT: return value < initial + 25 && today == 0;
        case Skill::AGT: return value < initial + 15 && today == 0;
        case Skill::REA: return value < initial + 10 && today == 0;
        case Skill::EXP:
        case Skill::SHT:
        case Skill::SNP:
        case Skill::GFT:
        case Skill::HWP:
        case Skill::THR:
        case Skill::HtH:
        case Skill::SAP: return value < 100 && today < 5;
        default: return value < 100;
    }
}

float MovementEnergy(int poseClass, int moveMode) {
    if (poseClass < 0 || poseClass > 2 || moveMode < 0 || moveMode > 7) return 0;
    return EnergyTable[poseClass][moveMode];
}

float ActionEnergyCost(float loadFactor, float maxEnergy, int actionKind, int moveMode,
                       int poseClass, bool easyEnergy) {
    float energy = loadFactor * maxEnergy * 0.01f;
    switch (actionKind) {
        case 0: energy *= MovementEnergy(poseClass, moveMode); break;
        case 2: energy *= 1.3f * MovementEnergy(poseClass, 0); break;
        case 9: energy *= 3.0f * MovementEnergy(poseClass, 0); break;
        case 19: energy *= 1.5f * MovementEnergy(poseClass, 0); break;
        default: break;
    }
    return easyEnergy ? energy * 0.25f : energy;
}

float SkillSet::GetExposureFactor() const {
    float experience = float(std::min((*this)[Skill::EXP], 100));
    float reaction = float(std::min((*this)[Skill::REA], 100));
    return (10 - 0.1f * experience) * 0.1f + (100 - reaction) * 0.01f + 0.1f;
}

}  // namespace w9
