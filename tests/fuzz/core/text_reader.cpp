// The text dialect as a loader reads it: keywords, quoted texts, numbers or random picks, vectors
// and matrices, the named constants (the true and false words and a named vector), lines.
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/text_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverMemory(fuzz::Text(data, size), "fuzz.txt");
    fuzz::WalkLikeALoader(reader);
    return 0;
}
