#pragma once
// The five files of a compiled quest program, taken from the first five parts of an input.
#include <cstdint>
#include <span>
#include <vector>

#include "script/script_program.h"

namespace w9::fuzz {

inline ScriptProgramFiles ProgramFilesFromParts(
    const std::vector<std::span<const std::uint8_t>>& parts) {
    ScriptProgramFiles files;
    files.Name = "fuzz";
    files.Gen.assign(parts[0].begin(), parts[0].end());
    files.Cht.assign(parts[1].begin(), parts[1].end());
    files.Rht.assign(parts[2].begin(), parts[2].end());
    files.Pht.assign(parts[3].begin(), parts[3].end());
    files.Txt.assign(parts[4].begin(), parts[4].end());
    return files;
}

}  // namespace w9::fuzz
