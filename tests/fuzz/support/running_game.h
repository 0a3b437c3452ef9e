// The real game for the targets that read a whole save: a session of the silent device on a game
// folder of its own that lies over the baked starter data, with a manual clock, no input and
// dialogs that answer by themselves, playing a new campaign in the village. Header only, since
// the support library serves the engine's targets too, which do not link the game.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/screen_switch.h"
#include "app/start_up.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "gui/gui_window.h"
#include "level/level_frame.h"
#include "platform/system/clock.h"
#include "platform/system/dialogs.h"
#include "platform/system/events.h"
#include "platform/system/service.h"
#include "support/videos_off.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9::fuzz {

// The starter data that the tests bake: W9_FUZZ_GAME when set, else beside this program's build,
// else in the release build beside it (the fuzz build bakes nothing). Empty when none is found.
inline std::filesystem::path BakedStarterData() {
    std::error_code error;
    auto baked = [&](const std::filesystem::path& folder) {
        return std::filesystem::exists(folder / Config::FileName, error);
    };
    if (const char* chosen = std::getenv("W9_FUZZ_GAME")) return baked(chosen) ? chosen : "";
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path build = program.parent_path().parent_path();
    for (const std::filesystem::path& folder :
         {build / "test-games" / "starter-data",
          build.parent_path() / "release" / "test-games" / "starter-data"})
        if (baked(folder)) return folder;
    return {};
}

class RunningGame {
public:
    static constexpr std::int64_t FrameNanoseconds = 1'000'000'000 / 60;

    // The session on `folder` (made and emptied first) over the baked data.
    RunningGame(const std::filesystem::path& baked, const std::filesystem::path& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(baked / Config::FileName, folder / Config::FileName);
        TurnVideosOff(folder / Config::FileName);
        StartOptions options;
        options.GameFolder = folder;
        options.BaseFolder = baked;
        options.Device = gfx::BackendKind::Silent;
        options.Seed = 1;
        m_Session = std::make_unique<GameSession>(options);
    }
    ~RunningGame() {
        m_Session.reset();
        ResetLogForTests();
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // A new campaign in its first level, under a bare window for the tactical screen.
    bool StartCampaign() {
        if (!m_Session->Start()) return false;
        ScreenSwitcher& screens = Installed<ScreenSwitcher>::Get();
        if (!screens.Has(ScreenId::MainHud))
            screens.Register(
                ScreenId::MainHud,
                {[] { return std::make_unique<GuiWindow>(int(ScreenId::MainHud)); }, {}});
        Frames(1);
        FindGameMode()->SetType(GameType::Campaign);
        App().PostNewGame();
        Frames(3);
        return IsLevelLoaded();
    }

    // Frames of 1/60 s, each after lifting every pause.
    void Frames(int count) {
        for (int i = 0; i < count && App().Running(); ++i) {
            if (PauseState* pause = FindPause()) pause->SwitchAllOff();
            std::int64_t target = App().FrameSteps() + 1;
            m_Clock.Advance(FrameNanoseconds);
            for (int pass = 0; pass < 10000 && App().FrameSteps() < target; ++pass)
                App().RunLoopPass();
        }
    }

    Application& App() { return m_Session->App(); }

private:
    ManualClock m_Clock;
    EventQueue m_Events;
    RecordingDialogs m_Dialogs;
    Replacement<Clock> m_UseClock{m_Clock};
    Replacement<EventSource> m_UseEvents{m_Events};
    Replacement<Dialogs> m_UseDialogs{m_Dialogs};
    std::unique_ptr<GameSession> m_Session;
};

}  // namespace w9::fuzz
