// The characters of a level block: each side's members and the level's dead, written in the
// block unless they are the campaign's named characters, who go to the actors snapshot instead,
// and the ids of the named characters of the level's sector. Reading makes them anew.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "world/monster_id.h"

namespace w9 {

class TextReader;
class TextStream;

// Stored in neither form: whether the characters are read from a save or a level is entered.
enum class LevelCharactersRead { Save, Entering };

// At most this many records stand in one side or among the dead of a level block.
inline constexpr int MaxLevelCharacters = 4096;

void WriteLevelCharacters(TextStream& out, int sector);
// The ids behind "NPCsInCurrentSector"; none, with the reason, for a damaged block.
struct LevelCharacters {
    std::vector<MonsterId> InSector;
    std::optional<std::string> Damaged;
};
LevelCharacters ReadLevelCharacters(TextReader& in, int sector, LevelCharactersRead read);

}  // namespace w9
