// The load counts of the campaigns ("fastload.w9h"), scrambled, read as at world set-up.
#include "menus/load_counts.h"
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverScrambledMemory(fuzz::Text(data, size), "fastload.w9h");
    LoadCountList list;
    if (list.Read(reader) && !list.Entries().empty()) __builtin_trap();
    if (list.Entries().size() > LoadCountList::MaxEntries) __builtin_trap();
    return 0;
}
