// A character's 26 skills: the values the rules read, the values it started with, the progress
// toward the next point and the limits on growth, with the text forms of character files and saves
// and the byte form of scenario records. The values derived from skills (carrying capacity, speed,
// stun time, throw speed, healing) are here too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"

namespace w9 {

class ByteReader;
class ByteWriter;
class TextReader;
class TextStream;

enum class Skill : int {
    HP = 0,
    EN = 1,
    EYE = 2,
    HRN = 3,
    LRK = 4,
    TMP = 5,
    STR = 6,
    STM = 7,
    DXT = 8,
    AGT = 9,
    REA = 10,
    INT = 11,
    EXP = 12,
    SHT = 13,
    SNP = 14,
    GFT = 15,
    HWP = 16,
    THR = 17,
    HtH = 18,
    CAM = 19,
    SAP = 20,
    MED = 21,
    STH = 22,
    LED = 23,
    CHA = 24,
    TRD = 25,
};

inline constexpr int SkillCount = 26;
// The word of the files that names the skill a character is specialised in.
inline constexpr std::string_view SpecialtyKeyword = "Specialty";

// The keyword of a skill in character files and saves.
std::string_view SkillName(Skill skill);
// The skill of a keyword (compared exactly), or none.
std::optional<Skill> FindSkill(std::string_view name);
// The player's name of a skill (index 0..25), from the local texts; empty for other indexes.
std::string_view GetSkillDisplayName(int index);
// What the skill stands for, in the player's words; empty for other indexes.
std::string_view GetSkillDescription(int index);

struct SkillSet {
    static constexpr float CooldownAfterPoint = 20.0f;
    // Bytes of the scenario form without and with the progress values.
    static constexpr std::size_t PackedSize = 53;
    static constexpr std::size_t PackedSizeWithProgress = 157;

    std::array<std::int32_t, SkillCount> Values{};
    std::array<std::int32_t, SkillCount> InitialValues{};
    std::array<float, SkillCount> Progress{};  // toward the next point, 0 to 100
    std::array<float, SkillCount> Cooldown{};  // seconds until the skill may grow again
    std::array<std::int32_t, SkillCount> ProgressThisDay{};
    int Specialty = -1;  // the specialised skill, -1 none

    std::int32_t& operator[](Skill skill) { return Values[static_cast<int>(skill)]; }
    std::int32_t operator[](Skill skill) const { return Values[static_cast<int>(skill)]; }
    std::int32_t Initial(Skill skill) const { return InitialValues[static_cast<int>(skill)]; }
    // How much the character shows itself in a fight: lower for the experienced and quick.
    float GetExposureFactor() const;

    // A skill block of a character file or scenario: skill names, each with a number or an "RND"
    // range and optionally "AddForLevel" k (adding k x the game level), and the specialty keyword
    // with a skill name. The first other word ends the block and stays unread. Skills not named are
    // 0; energy is capped by health. A value that is no number reads as 0 and is reported when
    // errors are asked for.
    void LoadFromIni(TextReader& reader, int gameLevel, std::vector<FileError>* errors = nullptr);
    // Each skill name with its current value, then the specialty keyword and its skill
    // when there is one.
    void WriteIni(TextStream& stream) const;

    // The "SkillInfo" block of a save (without its keyword): values, "InitialValues",
    // "SkillProgressInfo", optionally the specialty, "SkillProgressThisDay" (0 when missing).
    void Save(TextStream& stream) const;
    void Load(TextReader& reader);

    // The 53-byte scenario form: values and initial values as bytes, a flag byte 0.
    void Pack(ByteWriter& out) const;
    // Reads the 53- or 157-byte form; the bytes read, or 0 (the set unchanged) when the record
    // is cut short.
    std::size_t Unpack(std::span<const std::uint8_t> bytes);

    // The day is over: no point gained today.
    void ClearDailyProgress() { ProgressThisDay.fill(0); }
    // Counts the cooldowns down by a time step.
    void CoolDown(float seconds);

    // Grams: 300 x STR + 10000, with STR first raised to 50.
    int GetCarryCapacity();
    // Amount / capacity when the amount is above the capacity, else 1.
    float GetEffortFactor(float amount);
    // How heavily the carried weight (grams) and the body mass (kg) load the character.
    float GetLoadFactor(float carriedWeight, float mass);
    // 1.35 at AGT 50 (AGT is first raised to 50), 2.025 at 100.
    float GetSpeedFactor();
    // Seconds; REA and EXP are first lowered to 100.
    float GetStunTime();
    // Metres per second.
    float GetThrowSpeed() const;
    float GetWeightFactor(float weight) const;
    float GetHealingRate(float amount) const;
};

// Whether a skill may still grow: never in a multiplayer game; the body skills only within a
// margin above their start and once a day, the fighting skills up to 100 and five times a day.
bool CanGainSkill(const SkillSet& skills, Skill skill, bool multiplayer);

// The movement energy table: the cost of a move mode (0 to 7) in a pose class (0 to 2).
float MovementEnergy(int poseClass, int moveMode);

// Energy a queued action costs. The kinds that cost more than the base (a move, a pose change, a
// jump, a climb) scale the table's entry; easyEnergy is the difficulty option for the local side.
float ActionEnergyCost(float loadFactor, float maxEnergy, int actionKind, int moveMode,
                       int poseClass, bool easyEnergy);

}  // namespace w9
