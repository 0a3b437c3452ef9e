// The loaded level as the frame routines and the clock drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

class Level;

bool IsLevelLoaded();
void TellLevelDayPeriod(int period);
void TickSceneObjects(float gameFrameTime);
void UpdateSceneObjects(float gameFrameTime);
// The field-of-view overlay of the selected character, when it is switched on.
void UpdateViewAreaOfSelected();
void DestroySceneObjects();
// The level's scene objects stand in it, once per stay: made from its list unless they stand
// there already.
void CreateSceneObjects(Level& level);
// The model cache lets go of the level's models.
void ReleaseLevelModels();
// The level stays in the list of loaded levels, but is no longer the current one.
void ForgetCurrentLevel();
// Shutdown: every loaded level is destroyed.
void DestroyLoadedLevels();
// Makes the level of the package path current: one kept in the list of loaded levels again, or
// a new one loaded (dropping the one kept before and the textures no longer used); the model
// cache gives it its models. A new load reports its progress (0 to 1).
void ActivateLevel(const std::string& packPath, int sector,
                   const std::function<void(float)>& progress = {});

// An entry of the level's package (the light maps' blend files, say); empty when it has none.
std::vector<std::uint8_t> ReadLevelPackageEntry(const Level& level, std::string_view name);
// Texels per side of the level's light maps.
int LevelLightMapSize(const Level& level);

}  // namespace w9
