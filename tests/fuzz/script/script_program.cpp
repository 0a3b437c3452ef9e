// A compiled quest program: its five files as five parts, parsed as the quest engine loads one.
#include "script/script_program.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 5);
    ScriptProgramFiles files;
    files.Name = "fuzz";
    files.Gen.assign(parts[0].begin(), parts[0].end());
    files.Cht.assign(parts[1].begin(), parts[1].end());
    files.Rht.assign(parts[2].begin(), parts[2].end());
    files.Pht.assign(parts[3].begin(), parts[3].end());
    files.Txt.assign(parts[4].begin(), parts[4].end());
    FileError error;
    ScriptProgram::Parse(files, &error);
    return 0;
}
