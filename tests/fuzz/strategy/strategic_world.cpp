// The strategic world's files as world set-up reads them: the world file ("WorldINI\World.ini",
// its terrain picture, route graph, towns and sectors), the route graph it names and the attack
// and defend places, each scrambled as the game keeps it. The input holds the three files plain,
// as three parts; the world file names the graph. A route is then looked for across the map.
#include <vector>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/files/scrambler.h"
#include "fuzz/support/fuzz_input.h"
#include "quest/key_places.h"
#include "strategy/strategic_world.h"

namespace {

void WriteScrambled(std::string_view name, std::span<const std::uint8_t> plain) {
    std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    w9::ScrambleBuffer(bytes, w9::DataFileKey);
    w9::fuzz::WriteScratchFile(name, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static Installed<GameFolder> folder(fuzz::ScratchFolder() / "game");
    // Sectors bring their key places.
    static Installed<KeyPlaceList> places;
    std::vector<std::span<const std::uint8_t>> parts = fuzz::SplitParts(fuzz::Bytes(data, size), 3);
    WriteScrambled("game/WorldINI/World.ini", parts[0]);
    WriteScrambled("game/WorldINI/TerrainPaths.grf", parts[1]);
    WriteScrambled("game/WorldINI/AttackDefendPlaces.ini", parts[2]);
    StratWorld world;
    world.LoadGraph();
    world.LoadTowns();
    world.FindRoute(0.5f, 0, 0, 1000, 1000);
    world.FindSectorAt(500, 500, -1);
    FreeKeyPlaces();
    return 0;
}
