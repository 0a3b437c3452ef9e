// The actors snapshot keeps the campaign's named characters while they are outside the loaded
// level: one record per character, "Monster" and its character record, basic for one that
// travels and detailed for one that stood in a level when it was written. A character is made
// anew from its record when a save is loaded or its sector is entered again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/monster_id.h"

namespace w9 {

class Monster;
class TextReader;
class TextStream;

// A record of the snapshot's text: its character and where it lies, from its "Monster" line to
// the next record's.
struct SnapshotRecord {
    MonsterId Id;
    std::size_t Begin = 0;
    std::size_t End = 0;
};
std::vector<SnapshotRecord> ListSnapshotRecords(std::string_view text);

bool IsInActorsSnapshot(MonsterId character);
// The character's record, when the snapshot holds one.
std::optional<std::string> ActorsSnapshotRecord(MonsterId character);
void RemoveFromActorsSnapshot(MonsterId character);
// Replaces the character's record (basic or detailed) with its state now.
void StoreInActorsSnapshot(const Monster& character, bool detailed);
// Every roster character that has no record in the snapshot gets its basic record, so that a
// save brings back the roster's people wherever they stand.
void CompleteActorsSnapshot();

// Writes "Monster" and the character's record.
void WriteCharacter(const Monster& character, TextStream& out, bool detailed);
// Makes a character from the record behind "Monster" (the reader stands after the keyword): its
// id and model from the record's first keys, the rest read into it (the details only when the
// record has them and basic is not asked). Null, with nothing left behind, for a damaged record
// or an id that another character has.
Monster* ReadCharacter(TextReader& in, bool basic);

}  // namespace w9
