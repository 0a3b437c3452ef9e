// The hall of fame as the menus ask about it.
#pragma once

namespace w9 {

// Whether a finished game has been entered.
bool HallOfFameHasEntries();

}  // namespace w9
