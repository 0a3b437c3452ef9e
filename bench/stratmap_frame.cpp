// One frame of the strategic map on the silent device, with a squad on a route, its sight circle
// and the squads panel: the time the map takes of a frame and the draws it asks of the device.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/start_up.h"
#include "baked_folder.h"
#include "core/base/log.h"
#include "platform/gfx/device.h"
#include "platform/system/dialogs.h"
#include "platform/system/service.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/strat_squad.h"
#include "support/videos_off.h"
#include "world/game_display.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

void StrategicMapFrame(benchmark::State& state) {
    std::filesystem::path baked = bench::BakedStarterFolder();
    if (baked.empty()) {
        state.SkipWithError("the tests have not baked the starter data");
        return;
    }
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "w9-bench-stratmap";
    std::filesystem::remove_all(folder);
    std::error_code error;
    std::filesystem::copy(baked, folder, std::filesystem::copy_options::recursive, error);
    if (error) {
        state.SkipWithError("the game folder could not be made");
        return;
    }
    TurnVideosOff(folder / "Config.w9c");
    RecordingDialogs dialogs;
    Replacement<Dialogs> useDialogs(dialogs);
    StartOptions options;
    options.GameFolder = folder;
    options.Device = gfx::BackendKind::Silent;
    options.Seed = 1;
    ResetLogForTests();
    {
        GameSession session(options);
        if (!session.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        session.App().RunFrame();
        StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 535, 502));
        squad.SetRoute({StratWaypoint{620, 457, true}});
        if (!SwitchScreen(ScreenId::StrategicMap)) {
            state.SkipWithError("the map did not open");
            return;
        }
        gfx::Device& device = FindDisplay()->Device();
        session.App().RunFrame();
        std::uint64_t drawCalls = 0;
        for (auto _ : state) {
            device.ResetStats();
            session.App().RunFrame();
            drawCalls = device.Stats().DrawCalls;
        }
        state.counters["draw_calls"] = double(drawCalls);
    }
    ResetLogForTests();
    std::filesystem::remove_all(folder);
}
BENCHMARK(StrategicMapFrame)->Name("StratMap/Frame")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace w9
