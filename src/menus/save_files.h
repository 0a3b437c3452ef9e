// The files that the load and save windows list and delete: saves ("Saves\*.nsv") and gameplay
// records ("Saves\GamePlay\*.rsv"), by their last write, each with its companion files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

// The names (without folder, with extension) of the files of a game folder ("Saves\\") whose
// extension is the given one (without the dot, any letter case), at most max of them: the one
// written last first, or with oldestFirst the other way round; either way the newest are kept.
// Files being written beside a save and the recorder's temporary save are never listed. None
// when the folder is missing.
std::vector<std::string> ListSaveFiles(std::string_view folder, std::string_view extension,
                                       std::size_t max = SIZE_MAX, bool oldestFirst = false);
// Deletes the file ("Saves\Name.nsv") and its companions of the same name with "sav", "rcm" and
// "w9q"; missing ones are passed over.
void DeleteSaveFiles(std::string_view path);
// Deletes a save's screenshot, when its description names a plain picture of the shot folder.
void DeleteSaveShot(std::string_view shot);
// "<base>_<n>" with the smallest n whose save does not exist yet.
std::string ProposedSaveName(std::string_view base);

}  // namespace w9
