// The quest compiler: turns the readable source of a quest program (docs/quest-language.md)
// into the five compiled files that the game's quest machine runs. Every name is declared, every
// call's argument count and every id and value is checked against its range, and the first
// fault is thrown as a SourceError naming the file and line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bake/bake_job.h"
#include "script/script_program.h"

namespace w9::bake {

// The five files of the program; file names the source in errors.
ScriptProgramFiles CompileQuestSource(std::string_view source, const std::string& file);

// The files as bake outputs: outputBase (a game-folder path without extension) with ".gen",
// ".pht", ".txt", ".cht" and ".rht".
std::vector<BakeOutput> QuestProgramOutputs(const ScriptProgramFiles& files,
                                            const std::string& outputBase);

}  // namespace w9::bake
