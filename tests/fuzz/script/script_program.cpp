// A compiled quest program: its five files as five parts, parsed as the quest engine loads one.
#include "script/script_program.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/program_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 5);
    ScriptProgramFiles files = fuzz::ProgramFilesFromParts(parts);
    FileError error;
    ScriptProgram::Parse(files, &error);
    return 0;
}
