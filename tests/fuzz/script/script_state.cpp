// A saved quest state over a compiled quest program: six parts, the program's five files and
// the state, which is read in its binary and in its text form as a load reads one.
#include "core/files/byte_reader.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/program_files.h"
#include "fuzz/support/quiet_host.h"
#include "script/script_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 6);
    ScriptProgramFiles files = fuzz::ProgramFilesFromParts(parts);
    fuzz::QuietHost host;
    Random random(1);
    ScriptEngine engine(host, random);
    if (!engine.LoadProgram(files, false)) return 0;
    ByteReader binary(parts[5], "fuzz.w9q");
    engine.LoadScriptState(binary);
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(parts[5].data()), parts[5].size()),
        "fuzz.w9q");
    engine.LoadScriptState(text);
    return 0;
}
