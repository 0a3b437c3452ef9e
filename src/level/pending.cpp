// Neutral bodies of the level's operations that are not written yet.
#include "level/level_frame.h"

namespace w9 {

void TickSceneObjects(float) {}
void UpdateSceneObjects(float) {}
void UpdateViewAreaOfSelected() {}
void DestroySceneObjects() {}
std::vector<std::uint8_t> ReadLevelPackageEntry(const Level&, std::string_view) { return {}; }
int LevelLightMapSize(const Level&) { return 256; }

}  // namespace w9
