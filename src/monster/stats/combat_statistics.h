// The combat statistics of a character as a facet of the character.
#pragma once

namespace w9 {

class CombatStatistics {};

}  // namespace w9
