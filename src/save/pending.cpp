// Neutral bodies of the save games' operations that are not written yet.
#include "items/container.h"
#include "save/game/save_blocks.h"
#include "save/game/temporary_files.h"
#include "save/game_entry.h"
#include "save/records/camera_records.h"
#include "save/records/effect_records.h"
#include "save/records/level_block.h"

namespace w9 {

void WriteActorSnapshot(const Monster&) {}
void UpdateSnapshotMaxPH(const Monster&) {}
std::unique_ptr<ItemContainer> ReadActorSnapshotInventory(MonsterId) { return nullptr; }

void WriteLevelBlock(TextStream&, LevelBlockUse) {}
bool ReadLevelBlock(TextReader&, SaveReadContext*, bool) { return false; }
void WriteEffectWorld(const EffectWorld&, TextStream&) {}
bool ReadEffectWorld(EffectWorld&, TextReader&) { return true; }

void ReadSnapshotCharacters() {}

}  // namespace w9
