// The save files of a folder of the game, for the menus that list, count or delete them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace w9 {

// The names (without folder) of the files of a game folder ("Saves\\") whose extension is the
// given one (without the dot, any letter case), the one written last first. None when the
// folder is missing.
std::vector<std::string> ListSaveFiles(std::string_view folder, std::string_view extension);

}  // namespace w9
