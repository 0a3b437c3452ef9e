// The credits ("INI\Credits.ini"), scrambled, read as the credits screen reads them.
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "menus/endgame/credits_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverScrambledMemory(fuzz::Text(data, size), "Credits.ini");
    CreditsContent content;
    content.Read(reader);
    if (content.Shots.size() > CreditsContent::MaxShots) __builtin_trap();
    return 0;
}
