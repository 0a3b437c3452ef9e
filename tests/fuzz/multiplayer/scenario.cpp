// A scenario file (".w9s", scrambled) of the game folder, read as the list of scenarios reads
// each one.
#include "multiplayer/scenario/scenario.h"

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static Installed<GameFolder> folder(fuzz::ScratchFolder() / "game");
    fuzz::WriteScratchFile("game/Scenarios/Fuzz.w9s", fuzz::Bytes(data, size));
    FileError error;
    LoadScenarioFile("Scenarios\\Fuzz.w9s", &error);
    return 0;
}
