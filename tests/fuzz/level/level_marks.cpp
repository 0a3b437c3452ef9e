// The level's check points and the edges between them ("MARKS.CP"), read as a level load reads
// them.
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "level/format/level_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverMemory(fuzz::Text(data, size), "fuzz\\MARKS.CP");
    LevelMarks marks;
    ReadLevelMarks(reader, marks);
    return 0;
}
