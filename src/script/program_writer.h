// Writes the five files of a compiled quest program from trees: the form the engine reads. The
// quest compiler and the tests build programs through it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/script_node.h"
#include "script/script_program.h"

namespace w9 {

class ByteWriter;

struct ProgramHandlerSource {
    std::int16_t Id = 0;
    bool IsGroup = false;
    std::int32_t GroupEnd = 0;  // for a group: the index of its last record
    ScriptNode Condition{NodeKind::True};
    ScriptNode Body;  // for a handler
};

struct ProgramRoomSource {
    std::string Name;
    std::int16_t ListId = 0;
    std::vector<ScriptRoomEntry> Entries;
};

struct ProgramSource {
    // The ".gen" counts (the engine adds one slot to each).
    std::int32_t IntVariables = 0;
    std::int32_t TextVariables = 0;
    std::int32_t Objects = 0;
    std::int32_t ObjectVariables = 0;
    std::int32_t Lists = 0;
    ScriptNode EnterProgram;
    ScriptNode ExitProgram;
    std::vector<ScriptNode> Procedures;
    // Handlers and groups, then the start-up and the closing procedure.
    std::vector<ProgramHandlerSource> Handlers;
    std::vector<ProgramRoomSource> Rooms;
    std::map<int, std::string> Strings;
};

// Writes one node record with its children. False when a value or text does not fit its field
// (the record is then written cut).
bool WriteNodeRecord(ByteWriter& out, const ScriptNode& node);

// The five files; name is used for error texts only.
ScriptProgramFiles WriteProgramFiles(const ProgramSource& source, std::string name = "program");

}  // namespace w9
