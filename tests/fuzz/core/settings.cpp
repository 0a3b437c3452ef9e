// The settings file, read as at start-up.
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverMemory(fuzz::Text(data, size), "Config.w9c");
    reader.DefineBoolWords();
    Config config;
    if (config.Read(reader) && config.LastScenario.size() > Config::MaxScenarioLength)
        __builtin_trap();
    return 0;
}
