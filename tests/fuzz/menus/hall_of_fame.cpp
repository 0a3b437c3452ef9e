// The hall-of-fame file ("Saves\HallOfFame\HOF.dir"), scrambled, read as the screen reads it.
#include "menus/endgame/hall_of_fame.h"
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    TextReader reader = TextReader::OverScrambledMemory(fuzz::Text(data, size), "HOF.dir");
    HallOfFame table;
    bool read = !table.Read(reader, false).has_value();
    if (!read && !table.Entries.empty()) __builtin_trap();
    if (static_cast<int>(table.Entries.size()) > HallOfFame::MaxEntries) __builtin_trap();
    for (const HallOfFameEntry& entry : table.Entries) {
        if (entry.Name.size() > HallOfFameEntry::MaxNameLength) __builtin_trap();
    }
    return 0;
}
