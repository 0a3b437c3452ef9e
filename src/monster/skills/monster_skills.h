// The skills of a character as a facet of the character: its skill set, and learning by use,
// which tells the player of every point a member of the local side gains.
#pragma once

#include "monster/skills/skill_set.h"

namespace w9 {

class MonsterSkills {
public:
    // The local text that reports points gained: the name, the skill's name and the points.
    static constexpr int PointsGainedText = 941;

    SkillSet& Skills() { return m_Skills; }
    const SkillSet& Skills() const { return m_Skills; }

    // Growth on use of a skill by an amount that the caller's rule gives; the points gained.
    int GainSkill(Skill skill, float amount);

private:
    SkillSet m_Skills;
};

}  // namespace w9
