// Neutral bodies of the menus' and the console's operations that are not written yet.
#include "menus/console.h"
#include "menus/hall_of_fame.h"

namespace w9 {

void UpdateConsoleWindow(float) {}
void RunConsoleStartScript() {}
void ApplyPendingGamma() {}
void LoadFastLoadCounts() {}
void FreeFastLoadCounts() {}
void ApplyGammaFromSettings() {}
void ReleaseMenuObjects() {}
void StoreHallOfFameEntry() {}
bool HallOfFameHasEntries() { return false; }

}  // namespace w9
