#include "monster/skills/skill_growth.h"

#include <algorithm>
#include <cmath>

#include "core/math/random.h"

namespace w9 {

namespace {

// The fighting skills' gain falls as the skill nears 100.
float Headroom(int value) { return (100.0f - static_cast<float>(value)) * 0.05f + 0.5f; }

float Raised(const SkillSet& skills, Skill skill) {
    return static_cast<float>(skills[skill] - skills.Initial(skill));
}

}  // namespace

float LearningFactor(const SkillSet& skills) {
    return static_cast<float>(skills[Skill::INT]) * 0.0099f + 0.01f;
}

SkillGainAmount ComputeSkillGain(SkillSet& skills, Skill skill, float x, float carriedWeight,
                                 Random& random) {
    const float value = static_cast<float>(skills[skill]);
    switch (skill) {
        case Skill::HP:
            // A body without health learns nothing rather than dividing by zero.
            return {value > 0 ? 100.0f * x / value : 0.0f, false};
        case Skill::STR: {
            int capacity = skills.GetCarryCapacity();
            float weight = carriedWeight;
            if (weight <= static_cast<float>(capacity / 2)) return {0, false};
            weight = std::min(weight, static_cast<float>(3 * capacity / 2));
            return {x * (100.0f * weight / static_cast<float>(capacity)) * 0.002f * 0.15f, false};
        }
        case Skill::DXT: return {x * (20.0f * random.Unit() + 10.0f), false};
        case Skill::AGT:
            return {10.0f * x / (500.0f * std::pow(1.1f, Raised(skills, skill))), false};
        case Skill::REA:
            return {100.0f * x / (10.0f * std::pow(1.5f, Raised(skills, skill))), false};
        case Skill::EXP: return {50.0f * x / (10.0f * std::pow(1.05f, Raised(skills, skill)))};
        case Skill::SHT: return {Headroom(skills[skill]) * x * 30.000002f * 3.125f};
        case Skill::SNP: return {Headroom(skills[skill]) * x * 50.0f * 3.125f};
        case Skill::GFT: return {Headroom(skills[skill]) * x * 15.000001f * 3.125f};
        case Skill::HWP: {
            float base = x >= 60 ? 30.0f : x >= 30 ? 15.0f : x >= 15 ? 5.0f : 0.0f;
            return {base * Headroom(skills[skill])};
        }
        case Skill::THR: return {24.0f * random.Unit() + 1.0f};
        case Skill::HtH: return {x * (20.0f * random.Unit() + 10.0f)};
        case Skill::SAP: return {x * (24.0f * random.Unit() + 1.0f)};
        case Skill::MED: return {x};
        default: return {0};
    }
}

int GainSkillPoints(SkillSet& skills, Skill skill, float amount, const SkillGainContext& context,
                    Random& random) {
    const int index = static_cast<int>(skill);
    if (context.Multiplayer || context.Controlled || skills.Cooldown[index] > 0) return 0;
    skills.Values[index] = std::max(skills.Values[index], skills.InitialValues[index]);
    if (!CanGainSkill(skills, skill, context.Multiplayer)) return 0;

    SkillGainAmount gain = ComputeSkillGain(skills, skill, amount, context.CarriedWeight, random);
    if (!std::isfinite(gain.Gain)) return 0;
    float& progress = skills.Progress[index];
    if (skills.Specialty == index) {
        progress += gain.Gain * 3.0f;
    } else {
        progress += gain.Learnt ? gain.Gain * LearningFactor(skills) : gain.Gain;
    }

    int points = 0;
    while (progress >= 100.0f && CanGainSkill(skills, skill, context.Multiplayer)) {
        progress -= 100.0f;
        ++skills.Values[index];
        skills.Cooldown[index] = SkillSet::CooldownAfterPoint;
        ++skills.ProgressThisDay[index];
        ++points;
    }
    // Refused growth still uses the progress up.
    if (progress >= 100.0f) progress = std::fmod(progress, 100.0f);
    return points;
}

}  // namespace w9
