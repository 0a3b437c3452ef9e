// How a save refers to a character: by its id, -1 for none. Records read before the characters
// (queued actions, AI records) defer the lookup until the whole save has been read.
#pragma once

#include <functional>

#include "world/monster_id.h"

namespace w9 {

class Monster;
class TextReader;
class TextStream;

void WriteMonsterRef(TextStream& stream, const Monster* character);
void WriteMonsterRef(TextStream& stream, MonsterId id);
// The id as written; a negative number is none.
MonsterId ReadMonsterId(TextReader& reader);
// The character of the id read, corpses included; null for none or an id that no character has.
Monster* ReadMonsterRef(TextReader& reader);
// Reads the id now and hands the character (or null) to the slot once the save is read.
void ReadMonsterRefDeferred(TextReader& reader, std::function<void(Monster*)> slot);

}  // namespace w9
