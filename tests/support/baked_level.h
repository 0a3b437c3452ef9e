// A small level baked from a recipe text and made the current level, for tests that need ground,
// stand places or just a loaded level.
#pragma once

#include <filesystem>
#include <string_view>

namespace w9 {

class LoadedLevels;

// Bakes the recipe into the folder and adopts the level; fails the calling test when it does
// not load.
void AdoptBakedLevel(std::string_view recipe, std::string_view name,
                     const std::filesystem::path& folder, LoadedLevels& levels);

}  // namespace w9
