// The skills of a character as a facet of the character.
#pragma once

namespace w9 {

class MonsterSkills {};

}  // namespace w9
