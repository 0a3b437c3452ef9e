// The key file ("keys.cfg"), read over the default keys as at start-up, with the game's texts
// that name the commands.
#include "control/input/key_bindings.h"
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/game_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    fuzz::InstallGameTexts();
    TextReader reader = TextReader::OverMemory(fuzz::Text(data, size), "keys.cfg");
    KeyBindings keys;
    keys.ResetToDefaults();
    keys.Read(reader);
    return 0;
}
