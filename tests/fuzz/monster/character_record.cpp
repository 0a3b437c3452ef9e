// A character's record in a save or in the snapshot of the characters outside the level, read
// into a new character of the registry: the first byte chooses the basic read, which passes
// over the details, or the whole one.
#include "save/records/character_record.h"
#include "core/files/text_reader.h"
#include "fuzz/support/character_world.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static fuzz::CharacterWorld world;
    if (size == 0) return 0;
    TextReader in = TextReader::OverMemory(fuzz::Text(data + 1, size - 1), "Saves\\Fuzz.nsv");
    CreateMonsterFromRecord(in, data[0] & 1, true);
    world.Registry->Clear();
    return 0;
}
