// The outros ("INI\Outro"), scrambled, read as the outro screen reads them.
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "menus/endgame/outro_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverScrambledMemory(fuzz::Text(data, size), "Outro");
    for (const OutroSequence& outro : ReadOutros(reader)) {
        for (const OutroFrame& frame : outro) {
            if (frame.Delay < 0 || frame.Picture.size() > OutroFrame::MaxNameLength ||
                frame.Comment.size() > OutroFrame::MaxCommentLength)
                __builtin_trap();
        }
    }
    return 0;
}
