// A container and its items as saves keep them (a character's inventory, a box on the ground),
// read as a save's character record reads them, and written again.
#include "items/item_record.h"

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/saved_items.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static const fuzz::SavedItemTypes types;
    static const ItemTypeByName lookup = types.Lookup();
    TextReader in = TextReader::OverMemory(fuzz::Text(data, size), "Saves\\Fuzz.nsv");
    std::unique_ptr<ItemContainer> container = ReadContainerRecord(in, lookup);
    if (!container) return 0;
    TextStream out = TextStream::Deferred();
    WriteContainerRecord(*container, 5, out);
    return 0;
}
