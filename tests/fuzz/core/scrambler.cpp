// A scrambled data file, unscrambled as the game opens one and then read as a loader reads it.
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/text_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverScrambledMemory(fuzz::Text(data, size), "fuzz.dat");
    fuzz::WalkLikeALoader(reader);
    return 0;
}
