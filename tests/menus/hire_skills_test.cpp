// The three skills the hire screen lists under a candidate.
#include <gtest/gtest.h>

#include "menus/hire_screen.h"

namespace w9 {
namespace {

TEST(HireScreenSkills, TheHighestThreeButExperienceWithTheLaterOfEqualSkillsFirst) {
    SkillSet skills;
    skills.Values.fill(10);
    skills[Skill::EXP] = 99;  // never listed
    skills[Skill::SHT] = 60;
    skills[Skill::MED] = 60;  // equal to shooting and later: listed before it
    skills[Skill::HP] = 45;
    skills[Skill::TRD] = 45;
    EXPECT_EQ(BestSkills(skills), (std::array<Skill, 3>{Skill::MED, Skill::SHT, Skill::TRD}));

    skills.Values.fill(0);
    EXPECT_EQ(BestSkills(skills), (std::array<Skill, 3>{Skill::TRD, Skill::CHA, Skill::LED}));
}

}  // namespace
}  // namespace w9
