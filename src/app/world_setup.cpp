// Building the game world after the window and the device exist, the logo videos before it, the
// loading frame of long operations, and tearing it all down again at the end.
#include "app/world_setup.h"

#include "ai/squad_ai.h"
#include "app/application.h"

#include "app/render_links.h"
#include "audio/game_sounds.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/resource_packages.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "items/economy.h"
#include "level/level_frame.h"
#include "menus/console.h"
#include "monster/character_passes.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/stats/nick_names.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/body_lists.h"
#include "quest/quest_events.h"
#include "scene/render/camera_view.h"
#include "scene/scene_frame.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"
#include "world/console_variables.h"

namespace w9 {

namespace {

constexpr float LoadingStep = 0.03f;  // smaller steps of progress are not drawn

// The promo video plays once per installation.
bool TakePromoTurn() {
    Config& config = Installed<Config>::Get();
    if (!config.ShouldPlayPromo) return false;
    config.ShouldPlayPromo = false;
    if (auto error = config.Save()) {
        LogMessage(LogLevel::Serious, "The settings were not saved: {}", error->Text());
    }
    return true;
}

}  // namespace

void ResetMessagePanel() {
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->Reset();
}

void Application::InitWorld() {
    m_WorldState = WorldState::SetUp;
    if (!m_World.Models) m_World.Models.emplace();  // opens the model packages of the game folder
    (*m_World.Models)->FestiveSwitch = [] { return ConsoleVars().HappyNewYear != 0; };
    m_World.Contents.emplace(m_World.Links, m_World.NextEffectSerial);
    RunConsoleStartScript();
    if (Installed<Config>::Get().StartMainMenu) {
        ScreenId first = IsDedicatedServer() ? ScreenId::HostServer : ScreenId::MainMenu;
        // Without the screen the game still shows its frozen frames, on black.
        if (!SwitchScreen(first)) m_World.Mode->Set(first, RunState::Frozen);
    } else {
        m_World.Mode->SetScreenDirectly(ScreenId::MainMenu);
        m_World.Mode->SetType(GameType::Campaign);
        PostNewGame();
    }
    if (GameComplexity* complexity = Installed<GameComplexity>::Find()) {
        complexity->Apply(GameComplexity::StoredLevel());
    }
    m_Active = true;
}

void Application::ReleaseWorld() {
    m_WorldState = WorldState::None;
    m_World.Contents.reset();
}

void Application::Shutdown() {
    DeleteTemporarySaves();
    m_World.Screens->ReleaseAll();
    ReleaseMenuObjects();
    CloseNetworkTransport();
    FreeLevel(true);
    ReleaseWorld();
    // The characters whose deletion the world asked for go while their models can still be
    // given back to the device.
    if (MonsterRegistry* characters = Characters()) characters->Clear();
    ClearBodyLists();
    DestroyLoadedLevels();
    m_World.Models.reset();
    FreeRecorderBuffers();
    m_World.Commands->DiscardAll();
}

void Application::PlayIntroVideos() {
    m_World.Mode->SetRunDirectly(RunState::Frozen);
    m_World.IntroClock.emplace(m_World.Links, m_World.NextEffectSerial);
    StartVideo(VideoState::FirstLogoAgain);
    RunMessageLoop();
    m_Running = true;
    m_World.IntroClock.reset();
    m_World.Mode->SetRunDirectly(RunState::Starting);
}

void Application::StartVideo(VideoState video) {
    m_Running = true;
    m_Video = video;
    const char* file = nullptr;
    switch (video) {
        case VideoState::Promo: file = "Media\\Video\\Promo.bik"; break;
        case VideoState::FirstLogo:
        case VideoState::FirstLogoAgain: file = "Media\\Video\\Logo1.bik"; break;
        case VideoState::SecondLogo: file = "Media\\Video\\Logo2.bik"; break;
        case VideoState::None: return;
    }
    // A video that cannot play ends at once.
    if (!PlayVideoScreen(file, [] { App().OnVideoFinished(); })) OnVideoFinished();
}

void Application::OnVideoFinished() {
    switch (m_Video) {
        case VideoState::Promo:
        case VideoState::SecondLogo:
            if (TakePromoTurn()) return StartVideo(VideoState::Promo);
            m_Running = false;
            m_Video = VideoState::None;
            CloseVideoScreen();
            return;
        case VideoState::FirstLogo: return StartVideo(VideoState::FirstLogoAgain);
        case VideoState::FirstLogoAgain: return StartVideo(VideoState::SecondLogo);
        case VideoState::None: return;
    }
}

void Application::DrawLoadingFrame(float progress) {
    if (std::optional<Event> event = NextEvent(m_Input, EventWait::Poll)) {
        LockWorld();
        HandleEvent(*event);
        UnlockWorld();
    }
    if (GameTimer* timer = FindGameTimer()) AdvanceMusicPlayer(timer->MeasureElapsed());
    if (progress == 0) m_LoadingProgress = 0;
    bool between = progress > 0 && progress < 1;
    if (between && progress < m_LoadingProgress + LoadingStep) return;
    m_LoadingProgress = progress;
    BeginFrame(CurrentCameraView());
    DrawLoadingScreen(progress);
    FlushOverlay();
    ClearQueuedPrimitives();
    // Progress is shown at once, not at the display's next refresh.
    m_Device->SetVsync(false);
    PresentFrame();
    m_Device->SetVsync(true);
}

}  // namespace w9
