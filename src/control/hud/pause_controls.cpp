#include "control/hud/pause_controls.h"

#include "control/camera.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "menus/console.h"
#include "multiplayer/network_game.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr const char* PauseMessage = "Main\\PauseMessage.w9b";
constexpr const char* EndTurnButton = "Main\\EndTurnBtn.w9b";
constexpr const char* EnemyPauseMessage = "Main\\EnemyPauseMessage.w9b";
constexpr const char* PauseButton = "Main\\Pause.w9b";
constexpr float BlinkPeriod = 0.5f;  // seconds
constexpr float BlinkFor = 5.0f;

void Blink(bool on) {
    for (const char* control : {PauseMessage, EndTurnButton}) {
        BlinkHudControl(control, on ? BlinkPeriod : 0, on ? BlinkFor : 0);
    }
}

// The pause and hard pause as the local player holds them.
struct LocalPause {
    bool Pause = false;
    bool Hard = false;
};

LocalPause LocalBits(const PauseState& pause) {
    if (!FindGameMode()->IsMultiplayer()) return {pause.Pause(), pause.HardPause()};
    std::uint8_t flags = pause.SideFlags(LocalSideIndex());
    return {(flags & PauseBit::Pause) != 0, (flags & PauseBit::Hard) != 0};
}

}  // namespace

void UpdatePauseIndicators() {
    if (!FindGameMode()->Is(ScreenId::MainHud)) return;
    const PauseState& pause = Installed<PauseState>::Get();
    LocalPause local = LocalBits(pause);
    if (!FindGameMode()->IsMultiplayer()) {
        bool paused = pause.Pause() || pause.HardPause();
        ShowHudControl(EndTurnButton, paused);
        ShowHudControl(PauseMessage, paused, true);
        Blink(pause.HardPause());
        return;
    }
    if (local.Pause || local.Hard) {
        ShowHudControl(EndTurnButton, true);
        ShowHudControl(PauseMessage, true, true);
        Blink(local.Hard);
        ShowHudControl(EnemyPauseMessage, false);
        return;
    }
    ShowHudControl(EndTurnButton, false);
    ShowHudControl(PauseMessage, false);
    bool othersPause = pause.Pause() || pause.HardPause();
    ShowHudControl(EnemyPauseMessage, othersPause, othersPause);
}

void ClickPauseToggle() {
    LocalPause local = LocalBits(Installed<PauseState>::Get());
    if (local.Pause || local.Hard) {
        if (local.Hard) FreeAutoCameraEventsButSightings();
        ClickHudControl(EndTurnButton);
    } else {
        ClickHudControl(PauseButton);
    }
    CountPauseToggle();
}

}  // namespace w9
