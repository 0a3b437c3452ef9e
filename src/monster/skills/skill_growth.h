// How skills grow with use: the progress an action earns toward the next point, by skill, and the
// points that progress buys within the limits of growth.
#pragma once

#include "monster/skills/skill_set.h"

namespace w9 {

class Random;

// What growth needs to know of the character and the game.
struct SkillGainContext {
    bool Multiplayer = false;
    // The selected character is under the player's direct control: nothing is learnt.
    bool Controlled = false;
    float CarriedWeight = 0;  // grams
};

// The raw progress an action of that amount earns, before the learning factor, and whether the
// learning factor applies. STR reads the carrying capacity, which raises a low STR to 50; the
// skills whose gain is partly luck draw once from the generator.
struct SkillGainAmount {
    float Gain = 0;
    bool Learnt = true;  // scaled by the intellect's learning factor
};
SkillGainAmount ComputeSkillGain(SkillSet& skills, Skill skill, float amount, float carriedWeight,
                                 Random& random);

// INT x 0.0099 + 0.01.
float LearningFactor(const SkillSet& skills);

// Applies an action's gain: nothing while the skill cools down; a value below its start is raised
// to it; progress beyond 100 buys points while growth allows and is used up either way. The
// points gained.
int GainSkillPoints(SkillSet& skills, Skill skill, float amount, const SkillGainContext& context,
                    Random& random);

}  // namespace w9
