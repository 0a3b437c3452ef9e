// The names of saves: which names a player may give, the rings of quick and automatic saves,
// and the numbered names that conversions give when a name is taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/files/game_path.h"
#include "save/game_entry.h"

namespace w9 {

// A name that a player may give a save: a plain file name, without separators, "..", quotes,
// control characters or a leading dot, and not empty. Null when it is fine, else why not.
std::optional<std::string_view> RefusedSaveName(std::string_view name);
// "Saves\<name>.nsv".
std::string SavePathForName(std::string_view name);
// The name of a screenshot that a save's description may name: a plain ".jpg" name inside
// "Saves\Shots\"; null for anything else.
std::optional<GamePath> SaveShotPath(std::string_view shot);

// A slot of the quick or the automatic saves: its path and the name of its screenshot.
struct SaveSlot {
    int Number = 1;
    std::string Path;      // "Saves\FastSave2.nsv"
    std::string ShotName;  // "FastSave2Shot"
};
// For writing (pickOldest, no skipping): the first free slot, else the one written longest ago.
// For quick loading (newest, skipGaps): the one written last, else slot 1.
SaveSlot ChooseSaveSlot(SaveKind kind, bool pickOldest, bool skipGaps);
// The file name of the newest quick save relative to "Saves\".
std::string GetLatestQuickSaveName();
// "<folder><number>.<extension>" with the number one above the largest that starts a name of
// that extension in the folder, in six digits.
std::string NextNumberedName(std::string_view folder, std::string_view extension);

}  // namespace w9
