// The main text of a save is a row of blocks in a fixed key order. Each block is written and read
// by the part of the game that owns its state, beside that state; this row only says in which
// order they come, under which conditions they are written, and what the load does between them
// (the screen it opens, the fixups it resolves). A block is a pair of functions over the contexts
// below, so that every block meets the same checks: saves are shared and edited by players, and
// a damaged value fails the load with the file and the key instead of being used.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "save/game_entry.h"
#include "world/monster_id.h"

namespace w9 {

// What a save is written for.
struct SaveWriteOptions {
    SaveKind Kind = SaveKind::Player;
    std::string Path;     // "Saves\Name.nsv"
    std::string Special;  // a special name ("Start_Playing"), or empty
    bool WithScriptState = true;
};

struct SaveWriteContext {
    TextStream& Out;
    const SaveWriteOptions& Options;
    bool LevelLoaded = false;
    bool Multiplayer = false;
    std::vector<std::uint8_t> ScriptState;  // the quest block's, for the script-state entry
};

// The reading of one save: the reader of its main text and what the blocks learnt on the way.
class SaveReadContext {
public:
    SaveReadContext(TextReader& in, std::string file) : In(in), m_File(std::move(file)) {}

    TextReader& In;

    // Fails the load at the reader's place: the first failure is kept.
    void Fail(std::string_view key, std::string_view what);
    bool Failed() const { return m_Error.has_value(); }
    const std::optional<FileError>& Error() const { return m_Error; }
    const std::string& File() const { return m_File; }

    // The keyword, which must come next; else the load fails.
    bool Require(std::string_view key);
    // An int that must lie within [low, high]; else the load fails and low is answered.
    int ReadIndex(std::string_view key, int low, int high);
    // A count of records that follow, from 0 to max.
    int ReadCount(std::string_view key, int max);

    std::string Version;
    bool CheatsSeen = false;                // "WasDC" or either of the flag ints
    bool LevelRead = false;                 // "SavedLevel" was present
    std::string Special;                    // the name after "Special"
    std::vector<std::uint8_t> ScriptState;  // the bytes of the script-state entry
    int SavedGameState = 0;                 // "GameState"
    int SavedScreen = 0;                    // "HUDState"
    MonsterId MainSelected;                 // "MainSelected"
    // Whether saves of the older versions that the reader knows load; else only the current
    // version does (the start save of a recording).
    bool OlderVersionsLoad = true;
    // The player answered No to loading a save of another version.
    bool Declined = false;

private:
    std::string m_File;
    std::optional<FileError> m_Error;
};

using SaveBlockWriter = void (*)(SaveWriteContext& save);
using SaveBlockReader = void (*)(SaveReadContext& load);

// One place of the key order. A writer decides itself whether its block is written (a block of
// the loaded level writes nothing without one); a reader takes its block or, when the block is
// optional and absent, leaves the game's value. A place without a writer is a step of the load
// alone; one without a reader is never read back (the appended temporary files).
struct SaveBlock {
    std::string_view Key;
    SaveBlockWriter Write = nullptr;
    SaveBlockReader Read = nullptr;
};

// The whole key order, from "START" to "Special".
std::span<const SaveBlock> SaveKeyOrder();

// The markers behind which the temporary files are appended to the main text; the blank is part
// of them, and only a marker at the start of a line and outside a quoted text counts.
inline constexpr std::string_view OtherWorldsMarker = "OtherWorlds ";
inline constexpr std::string_view SavedMonstersMarker = "SavedMonsters ";

// The main text without the appended files, and the two files' texts.
struct SplitSaveText {
    std::string_view Blocks;
    std::string_view OtherWorlds;
    std::string_view SavedMonsters;
};
SplitSaveText SplitMainText(std::string_view main);

}  // namespace w9
