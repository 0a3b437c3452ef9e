// The item files of a game folder or a MOD: the "Items" list, then one of the "...Info" files
// over it, read into a database as at start-up.
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "items/item_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 2);
    auto text = [](std::span<const std::uint8_t> part) {
        return fuzz::Text(part.data(), part.size());
    };
    ItemDatabase database;
    TextReader list = TextReader::OverMemory(text(parts[0]), "INI\\Items\\Items.");
    database.LoadList(list);
    TextReader info = TextReader::OverMemory(text(parts[1]), "INI\\Items\\WeaponInfo.");
    database.LoadInfo(info);
    return 0;
}
