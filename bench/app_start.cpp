// From start to the main menu on the silent device, videos off: the time a player waits before
// the game answers. Each run starts the real game and shuts it down: on the baked starter data
// when the tests have baked it beside this program's build, else on a small game folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/start_up.h"
#include "baked_folder.h"
#include "core/base/log.h"
#include "platform/system/dialogs.h"
#include "platform/system/service.h"
#include "support/small_game_folder.h"
#include "support/videos_off.h"

namespace w9 {
namespace {

void StartToMenu(benchmark::State& state) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "w9-bench-start";
    std::filesystem::remove_all(folder);
    std::filesystem::path baked = bench::BakedStarterFolder();
    std::error_code error;
    if (!baked.empty()) {
        std::filesystem::copy(baked, folder, std::filesystem::copy_options::recursive, error);
        TurnVideosOff(folder / "Config.w9c");
        state.SetLabel("starter data");
    } else if (WriteSmallGameFolder(folder)) {
        state.SetLabel("small folder");
    } else {
        error = std::make_error_code(std::errc::io_error);
    }
    if (error) {
        state.SkipWithError("the game folder could not be made");
        return;
    }
    RecordingDialogs dialogs;
    Replacement<Dialogs> useDialogs(dialogs);
    StartOptions options;
    options.GameFolder = folder;
    options.Device = gfx::BackendKind::Silent;
    options.Seed = 1;
    for (auto _ : state) {
        ResetLogForTests();
        GameSession session(options);
        if (!session.Start()) {
            state.SkipWithError("the game did not start");
            break;
        }
        session.App().RunFrame();
        benchmark::DoNotOptimize(session.App().FrameSteps());
    }
    ResetLogForTests();
    std::filesystem::remove_all(folder);
}
BENCHMARK(StartToMenu)->Name("App/StartToMenu")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
