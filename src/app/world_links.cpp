#include "app/world_links.h"

#include "app/application.h"
#include "audio/game_sounds.h"
#include "control/camera.h"
#include "core/settings/config.h"
#include "items/economy.h"
#include "level/level_frame.h"
#include "monster/character_passes.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "quest/quest_events.h"
#include "scene/scene_frame.h"
#include "strategy/strategic_time.h"

namespace w9 {

namespace {

bool ShowsLevel(const GameMode& mode) {
    return mode.Is(ScreenId::MainHud) || mode.Is(ScreenId::MultiplayerWaiting) ||
           mode.Is(ScreenId::MultiplayerCountdown) || mode.Is(ScreenId::ReplayPanel);
}

}  // namespace

bool IsGameSessionActive() {
    if (!FindGameMode()->IsMultiplayer()) return App().GameInProgress();
    return CurrentNetworkRole() != NetworkRole::None &&
           CurrentNetworkGameState() == NetworkGameState::Playing;
}

bool WorldLinks::VideoPlaying() { return App().Video() != VideoState::None; }

void WorldLinks::ExchangeVelocity(float& velocity) {
    if (IsReplayPlaying()) velocity = ReplayedVelocity();
}

bool WorldLinks::ReplayPaused() { return IsReplayPaused(); }

void WorldLinks::NetworkStep(float realFrameTime) { w9::NetworkStep(realFrameTime); }

void WorldLinks::NewEffectFrame() { StartEffectFrame(); }

void WorldLinks::MoveCamera(float realFrameTime) {
    Application& app = App();
    if (app.IsLoading() || !ShowsLevel(*FindGameMode())) return;
    if (IsHudWindowOpen() || IsSelectedControlled()) {
        if (CameraPathRunning()) {
            DeleteCameraPath();
        } else {
            app.SetCameraMoved(UpdateCamera(realFrameTime));
        }
        return;
    }
    if (IsReplayPlaying() && ReplayDrivesCamera()) return;
    // A camera path holds the game still while it runs; the free camera does not.
    PauseState& pause = *FindPause();
    bool autoPause = pause.AutoPause();
    if (CameraPathRunning()) {
        app.SetCameraMoved(false);
        pause.SetAutoPause(true);
        if (AdvanceCameraPath(realFrameTime)) DeleteCameraPath();
    } else {
        pause.SetAutoPause(false);
        app.SetCameraMoved(UpdateCamera(realFrameTime));
    }
    pause.SetAutoPause(autoPause);
}

bool WorldLinks::PauseStopsTime() {
    return FindPause()->IsPaused() && CurrentNetworkGameState() != NetworkGameState::Starting;
}

void WorldLinks::AdvanceEconomy(float gameSeconds) { w9::AdvanceEconomy(gameSeconds); }

bool WorldLinks::GameSessionActive() { return IsGameSessionActive(); }

bool WorldLinks::Loading() {
    Application* app = FindApp();
    return app && app->IsLoading();
}

bool WorldLinks::ScriptTimeEventsAllowed() {
    const GameMode& mode = *FindGameMode();
    return !mode.IsMultiplayer() && !mode.Is(ScreenId::ReplayPanel) && !Loading();
}

void WorldLinks::RealSecondPassed() { RaiseScriptTimeEvent(ScriptTimeEvent::RealSecond); }
void WorldLinks::GameSecondPassed() { RaiseScriptTimeEvent(ScriptTimeEvent::GameSecond); }
void WorldLinks::TimeAdvanced() { RaiseScriptTimeEvent(ScriptTimeEvent::TimeAdvanced); }
void WorldLinks::HourPassed() { RaiseScriptTimeEvent(ScriptTimeEvent::HourPassed); }
void WorldLinks::DayPassed() { OnDayPassed(); }

void WorldLinks::DayPeriodChanged(int period) {
    if (IsLevelLoaded()) TellLevelDayPeriod(period);
}

void WorldLinks::TimeOfDayJumped() { RefreshSkyNow(); }

bool WorldLinks::IsMultiplayer() { return FindGameMode()->IsMultiplayer(); }
int WorldLinks::LocalSide() { return LocalSideIndex(); }
bool WorldLinks::LocalSideEliminated() { return IsLocalSideEliminated(); }
PauseSideInfo WorldLinks::Side(int side) { return DescribeSideForPause(side); }

bool WorldLinks::PauseSoundWanted() {
    const GameMode& mode = *FindGameMode();
    bool hud = mode.Is(ScreenId::MainHud) || mode.Is(ScreenId::MultiplayerCountdown);
    return hud && Installed<Config>::Get().PlayPauseSound;
}

void WorldLinks::PlayInterfaceSound(std::string_view name) { w9::PlayInterfaceSound(name); }
void WorldLinks::PostTutorialEvent(std::string_view text) { w9::PostTutorialEvent(text); }
void WorldLinks::SetSoundsPaused(bool paused) { w9::SetSoundsPaused(paused); }
bool WorldLinks::Recording() { return IsRecording(); }
void WorldLinks::RecordPauseChange() { w9::RecordPauseChange(); }
void WorldLinks::HardPauseChanged(bool on) { FollowHardPause(on); }
void WorldLinks::SendPauseRequest(PauseKind kind, bool on) { w9::SendPauseRequest(kind, on); }

void WorldLinks::SendPauseBlock(std::span<const std::byte> block) { w9::SendPauseBlock(block); }

void WorldLinks::SetVelocity(float velocity) {
    if (GameTimer* timer = FindGameTimer()) timer->SetVelocity(velocity);
}

float WorldLinks::GameFrameTime() {
    GameTimer* timer = FindGameTimer();
    return timer ? timer->GameFrameTime() : 0;
}

void WorldLinks::AnnounceRealTime() { w9::AnnounceRealTime(); }

}  // namespace w9
