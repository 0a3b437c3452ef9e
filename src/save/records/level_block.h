// The state of the loaded level as a save keeps it behind "SavedLevel", and as the other-worlds
// file keeps a level that was left: its sector, switches and doors, sides and characters, world
// effects, objects on the ground, mines, covers, loose bodies and the squad AI. Only a level that
// is left drops part of its ground objects and all its mines.
#pragma once

namespace w9 {

class SaveReadContext;
class TextReader;
class TextStream;

// Stored in neither form: which of the two a level block is written for.
enum class LevelBlockUse { FullSave, LevelLeft };

// Writes nothing without a loaded level.
void WriteLevelBlock(TextStream& out, LevelBlockUse use);
// Reads a level block and rebuilds the level's state. With a save being read, the characters
// are those of the save's sector-actor entries; without one a level is entered again. Music
// says whether the level's music starts. False, with nothing used, for a damaged block.
bool ReadLevelBlock(TextReader& in, SaveReadContext* save, bool music);

}  // namespace w9
