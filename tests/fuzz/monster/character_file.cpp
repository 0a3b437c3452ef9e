// A character or group file of "ActorsINI\" (a squad of a quest, a person of a sector), read
// with the behaviour and AI level names defined as the game reads it: the first byte chooses a
// group block or the block of one character. A "FromFile" inventory finds no file.
#include "monster/files/character_file.h"
#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    if (size == 0) return 0;
    TextReader reader =
        TextReader::OverMemory(fuzz::Text(data + 1, size - 1), "ActorsINI\\Fuzz.ini");
    DefineActorIniSymbols(reader);
    CharacterReadContext context;
    context.GameLevel = 2;
    context.Inventory.GameLevel = 2;
    context.Inventory.LevelProgress = [] { return 50; };
    context.Inventory.OpenFile = [](const std::string&) { return TextReader::OverMemory(""); };
    std::vector<FileError> errors;
    if (data[0] & 1)
        ReadGroupRecord(reader, context, errors);
    else
        ReadCharacterRecord(reader, context, errors);
    return 0;
}
