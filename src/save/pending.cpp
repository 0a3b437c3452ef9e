// Neutral bodies of the save games' operations that are not written yet.
#include "save/game_entry.h"

namespace w9 {

void EnterLevel(int, int) {}
void NewGame() {}
void LoadGame(const std::string&) {}
void StoreLoadedSector() {}
void ConvertOldSaves() {}
bool SaveGame(const std::string&) { return false; }

}  // namespace w9
