// A whole save, loaded by the game's own load command into a running campaign and played on for
// two frames. The input holds the save's three entries (main text, description, script state),
// which are written as a save package first: the package form has targets of its own, so the
// mutations go to what the load reads from it.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/running_game.h"
#include "save/game/save_package.h"

namespace {

constexpr std::string_view SavePath = "Saves\\Fuzz.nsv";
constexpr int PlayedFrames = 2;

std::unique_ptr<w9::fuzz::RunningGame> g_Game;

// The campaign, started again when an input ended the game.
w9::fuzz::RunningGame* Game() {
    if (g_Game && g_Game->App().Running()) return g_Game.get();
    g_Game.reset();
    std::filesystem::path baked = w9::fuzz::BakedStarterData();
    if (baked.empty()) {
        std::fputs("whole_save: no baked starter data (bake it, or set W9_FUZZ_GAME)\n", stderr);
        std::abort();
    }
    g_Game = std::make_unique<w9::fuzz::RunningGame>(baked, w9::fuzz::ScratchFolder() / "game");
    if (!g_Game->StartCampaign()) {
        std::fputs("whole_save: the campaign did not start\n", stderr);
        std::abort();
    }
    // The game ends before the log it writes to, which a static of this file would outlive.
    static const bool endsAtExit = std::atexit([] { g_Game.reset(); }) == 0;
    (void)endsAtExit;
    return g_Game.get();
}

}  // namespace

// The fuzzer starts the campaign before its first input, whose time limit a start would pass.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    fuzz::RunningGame* game = Game();
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 3);
    SaveContents contents;
    contents.Main.assign(fuzz::Text(parts[0].data(), parts[0].size()));
    contents.Description.assign(fuzz::Text(parts[1].data(), parts[1].size()));
    contents.ScriptState.assign(parts[2].begin(), parts[2].end());
    if (WriteSavePackage(SavePath, contents)) std::abort();
    game->App().PostLoadGame(std::string(SavePath.substr(SaveFolder.size())));
    game->App().ProcessCommands();
    if (game->App().Running() && game->App().GameInProgress()) game->Frames(PlayedFrames);
    return 0;
}
