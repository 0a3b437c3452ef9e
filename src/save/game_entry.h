// Entering and leaving sectors, starting and loading games, as the command queue runs them.
#pragma once

#include <string>

namespace w9 {

void EnterLevel(int sector, int entryKind);
void NewGame();
void LoadGame(const std::string& savePath);
// The sector of the loaded level keeps its state, and its characters leave it with saving.
void StoreLoadedSector();
// Saves of an older version are converted before anything reads them.
void ConvertOldSaves();
// Writes the running game under a name; answers whether the save was written whole.
bool SaveGame(const std::string& name);

}  // namespace w9
