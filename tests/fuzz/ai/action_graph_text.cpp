// The text form of action graphs: "ActionGraph.sav" with its entries, and custom-action files.
#include "ai/actiongraph/graph_file.h"
#include "ai/actiongraph/graph_text.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    std::string_view text = fuzz::Text(data, size);
    std::vector<CharacterGraphText> entries;
    if (!SplitGraphFile(text, "fuzz.sav", entries))
        for (const CharacterGraphText& entry : entries) ReadGraphText(entry.Text, "fuzz.entry");
    ReadGraphText(text, "fuzz.graph");
    ReadNodeText(text, "fuzz.as");
    return 0;
}
