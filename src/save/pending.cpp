// Neutral bodies of the save games' operations that are not written yet.
#include "items/container.h"
#include "save/game/save_blocks.h"
#include "save/game/temporary_files.h"
#include "save/game_entry.h"
#include "save/records/action_record.h"
#include "save/records/camera_records.h"
#include "save/records/character_record.h"
#include "save/records/effect_records.h"
#include "save/records/item_sub_records.h"
#include "save/records/level_block.h"

namespace w9 {

void LoadGame(const std::string&) {}
void ConvertOldSaves() {}
void WriteActorSnapshot(const Monster&) {}
void UpdateSnapshotMaxPH(const Monster&) {}
std::unique_ptr<ItemContainer> ReadActorSnapshotInventory(MonsterId) { return nullptr; }
bool CanSaveNow() { return false; }
bool CanLoadNow() { return false; }
bool SaveGame(const std::string&, SaveKind, std::string_view) { return false; }

void WriteLevelBlock(TextStream&, LevelBlockUse) {}
bool ReadLevelBlock(TextReader&, SaveReadContext*, bool) { return true; }
void WriteMonsterRecord(const Monster&, TextStream&, bool) {}
bool ReadMonsterRecord(Monster&, TextReader&, bool) { return true; }
void WriteActionRecord(const ActionNode&, TextStream&) {}
bool ReadActionRecord(ActionNode&, TextReader&, Monster*) { return true; }
void WriteEffectWorld(const EffectWorld&, TextStream&) {}
bool ReadEffectWorld(EffectWorld&, TextReader&) { return true; }
void WriteItemSubRecord(const Item&, TextStream&) {}
bool ReadItemSubRecord(Item&, TextReader&) { return true; }
void WriteCameraMovementBlock(TextStream&) {}
void ReadCameraMovementBlock(SaveReadContext&) {}
void WriteCameraBlock(TextStream&) {}
void ReadCameraBlock(SaveReadContext&) {}

std::span<const SaveBlock> SaveKeyOrder() { return {}; }

std::string ReadOtherWorldsText() { return {}; }
std::string ReadActorsSnapshotText() { return {}; }
bool WriteOtherWorldsText(std::string_view) { return true; }
bool WriteActorsSnapshotText(std::string_view) { return true; }

}  // namespace w9
