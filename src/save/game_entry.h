// Entering and leaving sectors, starting and loading games, as the command queue runs them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "world/monster_id.h"

namespace w9 {

class ItemContainer;
class Monster;

// Reads a save ("Saves\\Name.nsv") into the released world and makes it the running game.
// False, with the reason in the log and a line for the player, when the save is missing or
// damaged, or when the player chose not to load a save of another version: the world is then to
// be given up.
bool LoadGame(const std::string& savePath);
// Whether the save's package opens and holds a game under its name.
bool CanOpenSave(const std::string& savePath);
// Tells the player, in the message log, that a save could not be loaded.
void ShowCannotLoad();
// The sector of the loaded level keeps its state, and its characters leave it with saving.
void StoreLoadedSector();
// The actors snapshot keeps the characters that left the level or the sector: one is written
// there, and the inventory it was kept with read back (none when the snapshot does not hold it).
void WriteActorSnapshot(const Monster& character);
std::unique_ptr<ItemContainer> ReadActorSnapshotInventory(MonsterId character);
// A character entering a sector from the map: its maximum health in the actors snapshot becomes
// its current one.
void UpdateSnapshotMaxPH(const Monster& character);
// Saves of an older version are converted before anything reads them.
void ConvertOldSaves();
// Stored values of the kinds of saves.
enum class SaveKind : int { Player = 0, Automatic = 1, Quick = 2, Emergency = 3 };

// Whether the game may be saved now (a single-player game runs, outside the tutorial, no item
// carried, on a screen that allows it).
bool CanSaveNow();
// Whether a save may be loaded now: the same, but also from the menus and in the tutorial.
bool CanLoadNow();
// Writes the running game with the last captured screenshot as its picture: a player's or the
// emergency save under its description, a quick or an automatic save into the next slot of its
// ring. A special name ("Start_Playing") is kept in the save and shows no message. The old save
// of that name is replaced only when the new one was written whole; answers whether it was.
bool SaveGame(const std::string& description, SaveKind kind, std::string_view special = {});

}  // namespace w9
