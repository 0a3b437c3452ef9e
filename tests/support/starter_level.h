// A level of the baked starter data entered in a started game, for tests that play on the range
// or the village.
#pragma once

#include <string>

namespace w9 {

class GameHarness;

// Activates a level of the baked data in the started game's folder, by its package name
// ("Tutorial" is the range, "StartSector" the village); false when the folder lacks it.
bool EnterBakedLevel(const GameHarness& game, const std::string& name);

// Enters the range at two in the afternoon, the daylight in which tests draw figures to be looked
// at; false when the folder lacks the range.
bool EnterRangeInDaylight(GameHarness& game);

}  // namespace w9
