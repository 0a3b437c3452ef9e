// The key file ("keys.cfg"), read over the default keys as at start-up.
#include "control/input/key_bindings.h"
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverMemory(fuzz::Text(data, size), "keys.cfg");
    KeyBindings keys;
    keys.ResetToDefaults();
    keys.Read(reader);
    return 0;
}
