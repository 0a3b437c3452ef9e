// What an interrupted resource unpacker leaves behind: its lock file, and a list of files it
// had not finished with ("ResUnpackFiles"), which are deleted.
#pragma once

#include "core/files/game_folder.h"

namespace w9 {

// Answers false when the lock file is still there after the unpacker was run again. Only
// relative paths inside the game folder are deleted from the list.
bool CleanUpUnpacker(const GameFolder& folder);

}  // namespace w9
