// The loaded level as the frame routines and the clock drive it.
#pragma once

#include <string>

namespace w9 {

bool IsLevelLoaded();
void TellLevelDayPeriod(int period);
void TickSceneObjects(float gameFrameTime);
void UpdateSceneObjects(float gameFrameTime);
// The field-of-view overlay of the selected character, when it is switched on.
void UpdateViewAreaOfSelected();
void DestroySceneObjects();
// The model cache lets go of the level's models.
void ReleaseLevelModels();
// The level stays in the list of loaded levels, but is no longer the current one.
void ForgetCurrentLevel();
// Shutdown: every loaded level is destroyed.
void DestroyLoadedLevels();
// Makes the level of the package path current: one kept in the list of loaded levels again, or
// a new one loaded (dropping the one kept before and the textures no longer used); the model
// cache gives it its models.
void ActivateLevel(const std::string& packPath, int sector);

}  // namespace w9
