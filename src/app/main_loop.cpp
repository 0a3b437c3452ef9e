#include "app/application.h"

#include "app/render_links.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/base/log.h"
#include "gui/message_box.h"
#include "level/level_frame.h"
#include "menus/console.h"
#include "monster/character_passes.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "render/world/device_matrix.h"
#include "scene/scene_frame.h"

namespace w9 {

namespace {

constexpr gfx::Color Black = gfx::MakeColor(255, 0, 0, 0);

}  // namespace

void RunFrame() { App().RunFrame(); }

void Application::RunMessageLoop() {
    while (m_Running) RunLoopPass();
}

void Application::RunLoopPass() {
    LockWorld();
    RunEventOrFrame();
    UnlockWorld();
}

void Application::RunEventOrFrame() {
    // An inactive game in a network session still wakes now and then, so that the world lock
    // is let go and the peers are answered.
    EventWait wait = m_Active               ? EventWait::Poll
                     : NetworkSessionOpen() ? EventWait::Briefly
                                            : EventWait::Block;
    std::optional<Event> event = NextEvent(m_Input, wait);
    if (event) {
        HandleEvent(*event);
    } else if (m_Active && RestoreLostDevice()) {
        RunFrame();
    }
}

void Application::RunFrame() {
    ++m_FrameSteps;
    TickLoggingCountdown();
    // The replaced screen's handler may be the caller of a running box: it stays until the box
    // has closed.
    if (!IsWaitingOnPlayer()) m_World.Screens->DeleteRetired();
    if (!m_World.Mode->Is(ScreenId::MainHud)) m_SelectedCharacterOnly = false;
    GameTimer* timer = FindGameTimer();
    if (timer) {
        timer->Tick(!IsModalLoopRunning());
        m_Render->Textures->SetFrameCounter(timer->FrameCounter());
    }

    switch (m_World.Mode->Run()) {
        case RunState::Frozen:
            if (m_World.Mode->Is(ScreenId::SystemOptions)) ApplyPendingGamma();
            AnimateTextures(timer ? timer->RealFrameTime() : 0);
            DrawFrameOnly();
            break;
        case RunState::Tactical: RunTacticalFrame(false); break;
        case RunState::Strategic:
            // A network game keeps its tactical world running under the strategic map.
            if (m_World.Mode->IsMultiplayer()) {
                RunTacticalFrame(true);
            } else {
                RunStrategicFrame();
            }
            break;
        case RunState::Starting: break;
    }
    if (IsModalLoopRunning()) return;
    timer = FindGameTimer();  // the frame may have ended the game
    float gameTime = timer ? timer->GameFrameTime() : 0;
    // What a replay keeps for the end of the frame (the hits of the effects) comes before the
    // wounds bleed, as it came in the recorded game.
    PlayRecordedMessagesAfterSteps();
    if (gameTime > 0) UpdateMemberStatusEffects(gameTime);
    if (IsWaitingOnPlayer()) return;
    ProcessCommands();
}

void Application::BeginFrame(const CameraView& view) {
    gfx::Color colour = Black;
    unsigned horizon = 0;
    bool showsSky =
        m_World.Mode->Is(ScreenId::MainHud) || m_World.Mode->Is(ScreenId::MultiplayerWaiting) ||
        m_World.Mode->Is(ScreenId::MultiplayerCountdown) || m_World.Mode->Is(ScreenId::ReplayPanel);
    if (showsSky && !IsLoading() && IsLevelLoaded() && SkyHorizonColour(view, horizon))
        colour = horizon;
    m_Device->BeginScene();
    m_Device->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::Depth, colour, 1.0f);
}

void Application::PresentFrame() {
    // The network threads may deliver messages while the main thread waits for the display.
    bool unlocked = WorldLockCount() > 0;
    if (unlocked) UnlockWorld();
    // Taken before the buffers swap, while the back buffer still holds this frame.
    if (m_ScreenshotRequested) {
        m_ScreenshotRequested = false;
        CaptureScreen(m_ScreenshotThumbnail);
    }
    m_Device->EndScene();
    m_Device->Present();
    if (unlocked) LockWorld();
}

CameraView Application::SetViewFromCamera() {
    CameraView view = FrameCameraView();
    SetDeviceView(view);
    return view;
}

void Application::SetDeviceView(const CameraView& view) {
    m_Device->SetTransform(gfx::Transform::View, ToDeviceMatrix(view.View));
    m_Device->SetTransform(gfx::Transform::Projection, ToDeviceMatrix(view.Projection));
}

void Application::SetWorldProjection() {
    m_Device->SetTransform(gfx::Transform::Projection, ToDeviceMatrix(WorldProjection()));
}

}  // namespace w9
