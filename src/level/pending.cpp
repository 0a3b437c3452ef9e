// Neutral bodies of the level's operations that are not written yet.
#include "level/level_frame.h"

namespace w9 {

bool IsLevelLoaded() { return false; }
void TellLevelDayPeriod(int) {}
void TickSceneObjects(float) {}
void UpdateSceneObjects(float) {}
void UpdateViewAreaOfSelected() {}
void DestroySceneObjects() {}
void ReleaseLevelModels() {}
void ForgetCurrentLevel() {}
void DestroyLoadedLevels() {}
void ActivateLevel(const std::string&, int) {}

}  // namespace w9
