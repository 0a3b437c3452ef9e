// The real game for the benchmarks that play it: a session on a private game folder, the silent
// device, a manual clock that frames advance by 1/60 s, no input and dialogs that answer by
// themselves.
#pragma once

#include <filesystem>
#include <memory>

#include "ai/ai_group.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai_state.h"
#include "app/application.h"
#include "app/screen_switch.h"
#include "app/start_up.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "gui/gui_window.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "platform/system/clock.h"
#include "platform/system/dialogs.h"
#include "platform/system/events.h"
#include "platform/system/service.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9::bench {

class BenchSession {
public:
    static constexpr std::int64_t FrameNanoseconds = 1'000'000'000 / 60;

    explicit BenchSession(const std::filesystem::path& folder) {
        StartOptions options;
        options.GameFolder = folder;
        options.Device = gfx::BackendKind::Silent;
        options.Seed = 1;
        m_Session = std::make_unique<GameSession>(options);
    }
    ~BenchSession() {
        m_Session.reset();
        ResetLogForTests();
    }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // A new game of the type in its first level, under a bare window for the tactical screen.
    bool StartGame(GameType type) {
        if (!m_Session->Start()) return false;
        ScreenSwitcher& screens = Installed<ScreenSwitcher>::Get();
        if (!screens.Has(ScreenId::MainHud))
            screens.Register(
                ScreenId::MainHud,
                {[] { return std::make_unique<GuiWindow>(int(ScreenId::MainHud)); }, {}});
        Frames(1);
        FindGameMode()->SetType(type);
        App().PostNewGame();
        Frames(3);
        return IsLevelLoaded();
    }

    // Frames of 1/60 s, each after lifting every pause.
    void Frames(int count) {
        for (int i = 0; i < count && App().Running(); ++i) {
            FindPause()->SwitchAllOff();
            std::int64_t target = App().FrameSteps() + 1;
            m_Clock.Advance(FrameNanoseconds);
            for (int pass = 0; pass < 10000 && App().FrameSteps() < target; ++pass)
                App().RunLoopPass();
        }
    }

    Application& App() { return m_Session->App(); }

    // The floor of the level under a point, or the point itself.
    static Vector3 Ground(float x, float z) {
        constexpr std::uint32_t GroundMask = 0x409F;
        TraceResult hit;
        if (CurrentLevel()->TraceSegment({x, 30, z}, {x, -30, z}, GroundMask, 0, hit))
            return hit.Point;
        return {x, 0, z};
    }

    // Whether some squad AI group of the level fights.
    static bool AnyGroupFighting() {
        SquadAiState* state = SquadAi();
        if (!state) return false;
        for (const SideAiState& side : state->Sides)
            for (const auto& group : side.Groups)
                if (group && group->TopPlan() && group->TopPlan()->State() == PlanState::Fighting)
                    return true;
        return false;
    }

private:
    ManualClock m_Clock;
    EventQueue m_Events;
    RecordingDialogs m_Dialogs;
    Replacement<Clock> m_UseClock{m_Clock};
    Replacement<EventSource> m_UseEvents{m_Events};
    Replacement<Dialogs> m_UseDialogs{m_Dialogs};
    std::unique_ptr<GameSession> m_Session;
};

}  // namespace w9::bench
