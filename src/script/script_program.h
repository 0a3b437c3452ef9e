// A compiled quest program as the engine keeps it: the sizes of its variable tables, the enter
// and exit programs, every procedure and handler body parsed once, the handler table, the rooms
// and the string table. The program arrives as five files that share a name: ".gen" (the trees),
// ".pht" (procedure offsets into ".gen"), ".txt" (the string table), ".cht" (the handler table)
// and ".rht" (the rooms). Every count, offset, size and depth in them is checked, so a damaged
// program is refused whole and nothing of it is used.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/game_path.h"
#include "script/script_node.h"

namespace w9 {

class ByteReader;

// Slot counts of the engine's tables: the ".gen" counts raised by one, so slot 0 always exists.
struct ScriptTableSizes {
    int IntVariables = 1;
    int TextVariables = 1;
    int Objects = 1;
    int ObjectVariables = 1;
    int Lists = 1;
};

struct ScriptHandler {
    std::int16_t Id = 0;
    // The ".gen" offset of the body, or for a group the index of the group's last record.
    std::int32_t Number = 0;
    bool IsGroup = false;
    ScriptNode Condition;
    std::shared_ptr<const ScriptNode> Body;  // null for a group
};

struct ScriptRoomEntry {
    std::string Name;
    std::int32_t VariableId = 0;
    bool IsText = false;
};

struct ScriptRoom {
    std::string Name;  // case kept
    std::int32_t ListId = 0;
    std::vector<ScriptRoomEntry> Entries;

    const ScriptRoomEntry* FindEntry(std::string_view name) const;
};

// The five files' bytes; a missing companion is empty.
struct ScriptProgramFiles {
    std::string Name;  // the program's path without extension, for error texts
    std::vector<std::uint8_t> Gen, Pht, Txt, Cht, Rht;
};

class ScriptProgram {
public:
    static constexpr int StringTableSize = 8192;
    static constexpr int MaxHandlers = 8192;
    // No table is larger: node values that name slots are 16-bit.
    static constexpr int MaxTableSize = 65536;
    static constexpr int MaxTreeDepth = 200;
    static constexpr std::size_t MaxNameLength = 127;

    ScriptTableSizes Sizes;
    ScriptNode EnterProgram;
    ScriptNode ExitProgram;
    // By procedure number; bodies that share an offset share the tree.
    std::vector<std::shared_ptr<const ScriptNode>> Procedures;
    // Records 0 .. count - 3 are handlers and groups; count - 2 is the start-up procedure and
    // count - 1 the closing procedure of a dialogue.
    std::vector<ScriptHandler> Handlers;
    // In search order: the file's last room first.
    std::vector<ScriptRoom> Rooms;

    // Text of a string id; "ERROR" (and a log line) for an id that no text has.
    const std::string& GetString(int id) const;
    bool HasString(int id) const;

    const ScriptHandler* StartupHandler() const;
    const ScriptHandler* ClosingHandler() const;
    // The number of handler and group records, without the two special ones.
    int ScanCount() const { return std::max(0, static_cast<int>(Handlers.size()) - 2); }

    // Parses the five files; null with the error (file and offset) when any is damaged.
    static std::unique_ptr<ScriptProgram> Parse(const ScriptProgramFiles& files, FileError* error);

    // Reads a handler table again (the ".cht" bytes) against this program's trees.
    bool ReadHandlerTable(std::span<const std::uint8_t> cht, std::span<const std::uint8_t> gen,
                          const std::string& name, FileError* error);

private:
    friend class ScriptProgramParser;
    std::array<std::optional<std::string>, StringTableSize> m_Strings;
};

// Reads the five files of a program (path without extension). Null when the ".gen" is missing;
// a missing companion reads as empty.
std::optional<ScriptProgramFiles> ReadScriptProgramFiles(const GamePath& path);

// Reads one node record (with its children) as the program files store it.
bool ReadNodeRecord(ByteReader& in, const ScriptProgram& strings, ScriptNode& out, int depth = 1);

}  // namespace w9
