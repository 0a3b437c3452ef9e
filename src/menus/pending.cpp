// Neutral bodies of the menus' and the console's operations that are not written yet.
#include "menus/console.h"

namespace w9 {

void UpdateConsoleWindow(float) {}
bool ShowsFramesPerSecond() { return false; }
bool IsDedicatedServer() { return false; }
bool AutoSavesOnEnteringSectors() { return false; }
void RunConsoleStartScript() {}
void ApplyPendingGamma() {}
void LoadFastLoadCounts() {}
void FreeFastLoadCounts() {}
void ApplyGammaFromSettings() {}
void ReleaseMenuObjects() {}
bool PlayVideoScreen(const char*, std::function<void()>) { return false; }
void CloseVideoScreen() {}
void StartHeroDeathScreen(std::string_view) {}
void StoreHallOfFameEntry() {}
void CountPauseToggle() {}

}  // namespace w9
