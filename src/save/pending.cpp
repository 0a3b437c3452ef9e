// Neutral bodies of the save games' operations that are not written yet.
#include "save/game_entry.h"

#include "items/container.h"

namespace w9 {

void LoadGame(const std::string&) {}
void ConvertOldSaves() {}
void WriteActorSnapshot(const Monster&) {}
void UpdateSnapshotMaxPH(const Monster&) {}
std::unique_ptr<ItemContainer> ReadActorSnapshotInventory(MonsterId) { return nullptr; }
bool CanSaveNow() { return false; }
bool SaveGame(const std::string&, SaveKind) { return false; }

}  // namespace w9
