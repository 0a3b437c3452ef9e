// Neutral bodies of the menus' and the console's operations that are not written yet.
#include "menus/console.h"
#include "menus/console_window.h"
#include "menus/hall_of_fame.h"

namespace w9 {

void StoreHallOfFameEntry() {}
bool HallOfFameHasEntries() { return false; }

}  // namespace w9
