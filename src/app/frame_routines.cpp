// The three frame routines: the tactical world, the strategic map, and drawing only (menus).
#include "app/application.h"

#include "ai/squad_ai.h"
#include "ai/squad_ai_state.h"
#include "app/auto_save.h"
#include "app/render_links.h"
#include "audio/game_sounds.h"
#include "control/camera.h"
#include "control/player_input.h"
#include "core/math/random.h"
#include "gui/message_box.h"
#include "level/level_frame.h"
#include "menus/console.h"
#include "monster/character_passes.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/body_lists.h"
#include "quest/quest_events.h"
#include "quest/squad_defeat.h"
#include "scene/render/camera_view.h"
#include "scene/render/noise_markers.h"
#include "scene/scene_frame.h"
#include "scene/shadows/scene_shadows.h"
#include "strategy/strategic_time.h"
#include "world/console_variables.h"

namespace w9 {

namespace {

constexpr float AmbientChancePerSecond = 0.01f;
constexpr float EnemyReminderAfter = 90.0f;  // game seconds without an enemy in sight
constexpr float ReminderPauseDelay = 0.01f;
constexpr int EnemySightRule = 1;

// The screens under which the tactical world is simulated.
bool SimulatesWorld(const GameMode& mode) {
    for (ScreenId screen :
         {ScreenId::MainHud, ScreenId::Talk, ScreenId::StrategicMap, ScreenId::MultiplayerWaiting,
          ScreenId::MultiplayerCountdown, ScreenId::ReplayPanel}) {
        if (mode.Is(screen)) return true;
    }
    return false;
}

bool ReplayRunning() { return IsReplayPlaying() || IsReplayPaused(); }

}  // namespace

void Application::RunTacticalFrame(bool strategicMapShown) {
    GameTimer& timer = *FindGameTimer();
    float real = timer.RealFrameTime();
    float game = timer.GameFrameTime();

    if (!IsWaitingOnPlayer()) UpdateQuestState();
    RefreshCurrentSectorName(0);
    float scaledReal = timer.Velocity() * real;
    timer.Segments().Advance(game);
    UpdatePhrases();
    AnimateTextures(real);
    UpdateAmbientSound(real);
    // The environment sounds come by the real clock, so they draw from the sounds' generator.
    Random& ambient = SoundRandom();
    if (ambient.Unit() < real * AmbientChancePerSecond && m_World.Mode->Is(ScreenId::MainHud)) {
        PlayRandomAmbientSound(ambient);
    }
    UpdateLightLists();

    if (!NetworkHoldsSimulation() && SimulatesWorld(*m_World.Mode)) {
        if (m_World.Mode->Is(ScreenId::MultiplayerWaiting)) game = 0;
        if (m_World.Pause->IsPaused() && !IsSelectedControlled()) {
            SimulatePaused(scaledReal);
        } else {
            bool strategicTime = !m_World.Mode->IsMultiplayer() && !ReplayRunning() &&
                                 !m_World.Mode->Is(ScreenId::ReplayPanel) && StrategicWorldExists();
            if (strategicTime) {
                UpdateStrategicWorld(game);
                if (IsLoading()) return;
            }
            SimulateTactical(game, scaledReal);
            RunAiCadence(game, false);
            if (!m_World.Mode->IsMultiplayer() && !ReplayRunning()) RemindOfEnemies(game);
            if (m_World.Mode->Is(ScreenId::MainHud)) WatchForSquadDefeat(game);
        }
        PurgeRemovedBodies();
        TickDebris(game);
    }

    StepTacticalView(strategicMapShown);
    DrawTacticalFrame(strategicMapShown);
    RunAutoSaveStep(game);
    ResetOutsiderMarkers();
    // A hard pause that falls due begins with the next frame: this one has its game time already,
    // and the world, its effects and its timers all run it, so a pause never takes a step from
    // some of them and not from the others.
    m_World.Pause->CountDown(game);
}

void Application::SimulatePaused(float scaledRealTime) {
    UpdateBodyPhysics(0);
    TickBodies(0);
    UpdateSceneObjects(0);
    UpdatePerception();
    if (!IsSelectedControlled()) UpdateCharacters(0, scaledRealTime);
    TickCharacters(0);
}

void Application::SimulateTactical(float gameTime, float scaledRealTime) {
    UpdateBodyPhysics(gameTime);
    TickBodies(gameTime);
    TickSceneObjects(gameTime);
    UpdateSceneObjects(gameTime);
    UpdatePerception();
    UpdateCharacters(gameTime, scaledRealTime);
    MarkRecordedMessagesAfterSteps();
    CountTimeInLevel(gameTime);
    TickCharacters(gameTime);
}

// The squad AI thinks fully every few seconds and lightly in between, and every frame while the
// sides are in contact. The strategic frame passes the light flag the other way round.
void Application::RunAiCadence(float gameTime, bool strategicFrame) {
    if (!m_AiSwitch) return;
    bool light = !strategicFrame;
    bool full = strategicFrame;
    if (AnyHostileSidesPresent()) return RunSquadAi(gameTime, false);
    // The squad AI may ask for a full pass at once by clearing its timer.
    float& countdown = m_World.SquadAi->FullPassTimer;
    countdown -= gameTime;
    if (countdown > 0) return RunSquadAi(gameTime, light);
    RunSquadAi(gameTime, full);
    countdown = 3.0f + 5.0f * RandomUnit();
}

void Application::RemindOfEnemies(float gameTime) {
    if (EnemySeenOrNone()) {
        m_EnemyReminder = 0;
        return;
    }
    m_EnemyReminder += gameTime;
    if (m_EnemyReminder <= EnemyReminderAfter) return;
    m_EnemyReminder = 0;
    if (RemindOfEnemyPosition()) m_World.Pause->ScheduleHardPause(ReminderPauseDelay);
}

// What follows the world's step in a tactical frame: the rule that pauses on the sight of an
// enemy, the automatic camera and the shakes; then the camera makes the frame's view, and the
// cursor, the sounds, the sky, the effects and the heard noises step in it.
void Application::StepTacticalView(bool strategicMapShown) {
    GameTimer& timer = *FindGameTimer();
    float real = timer.RealFrameTime();
    float game = timer.GameFrameTime();
    bool onHud = m_World.Mode->Is(ScreenId::MainHud);
    if (!strategicMapShown) {
        if (CurrentNetworkGameState() == NetworkGameState::Playing && onHud) PauseOnEnemySight();
        if (onHud && !IsSelectedControlled()) StepAutoCamera(game, real);
    }
    ShakeCamera(game);
    CameraView view = FrameCameraView();
    UpdateControllerFrame();
    if (m_CameraMoved) HandleControllerInput(RecheckInput{});
    // The sounds follow the camera and play on; the sounds that end end their effects.
    UpdateMusic(real);
    if (strategicMapShown || m_World.Mode->Is(ScreenId::StrategicMap)) {
        StepWorldEffects(game, real);
    } else if (!m_World.Mode->Is(ScreenId::Shop)) {
        StepSky(game, view);
        StepWorldEffects(game, real);
        StepLevelNoiseMarkers(game, real);
    }
}

void Application::DrawTacticalFrame(bool strategicMapShown) {
    const CameraView view = CurrentCameraView();
    float real = FindGameTimer()->RealFrameTime();
    SetDeviceView(view);
    BeginFrame(view);
    if (strategicMapShown) {
        DrawStrategicScene(false);
    } else {
        DrawTacticalScene(view);
    }
    if (HasSelectedCharacter() && m_World.Mode->Is(ScreenId::MainHud)) UpdateViewAreaOfSelected();
    DrawSmokeClouds(view);
    UpdateConsoleWindow(real);
    FlushOverlay();
    DrawItemModelView();
    PresentFrame();
}

void Application::DrawTacticalScene(const CameraView& view) {
    GameTimer& timer = *FindGameTimer();
    float real = timer.RealFrameTime();
    // The tints of the main mercenary's eyes are queued first: they colour the view of the field,
    // and the HUD drawn over them stays readable.
    UpdateVisionOverlays();
    if (GuiWindow* screen = m_World.Gui->Current) screen->Draw(real);
    DrawControllerCursor();
    if (ShowsFramesPerSecond()) QueueFramesPerSecond(timer.Rates().PerSecond, 3);
    if (m_World.Mode->Is(ScreenId::Shop) || m_World.Mode->Is(ScreenId::StrategicMap)) {
        ClearQueuedPrimitives();
        ClearBatches();
        return;
    }
    DrawSky(view);
    UpdateShadows(*m_Device, view);
    DrawScenePass(view);
    m_Device->Enable(gfx::State::Fog, false);
    DrawLights(real);
}

void Application::PauseOnEnemySight() {
    if (CountEnemiesOfLocalSide() <= 0) {
        if (m_World.Pause->Pause()) m_World.Pause->RequestPause(false);
        return;
    }
    bool anyAble = MarkEnemySightings();
    if (anyAble && !m_World.Pause->Pause()) {
        if (CameraRulePauses(EnemySightRule)) m_World.Pause->RequestPause(true);
    } else if (!anyAble && m_World.Pause->Pause()) {
        m_World.Pause->RequestPause(false);
    }
}

void Application::DrawFrameOnly() {
    const GameTimer* timer = FindGameTimer();
    float real = timer ? timer->RealFrameTime() : 0;
    float game = timer ? timer->GameFrameTime() : 0;
    CameraView view = SetViewFromCamera();
    UpdateControllerFrame();
    // Nothing turns the camera behind a menu: the pointer is checked again in every frame.
    HandleControllerInput(RecheckInput{});
    if (GuiWindow* screen = m_World.Gui->Current) screen->Draw(real);
    UpdateMusic(real);
    DrawControllerCursor();
    BeginFrame(view);
    StepWorldEffects(game, real);
    if (timer && ShowsFramesPerSecond()) QueueFramesPerSecond(timer->Rates().PerSecond, 2);
    UpdateConsoleWindow(real);
    FlushOverlay();
    ClearQueuedPrimitives();
    ClearBatches();
    ClearBatches();
    PresentFrame();
}

void Application::RunStrategicFrame() {
    GameTimer& timer = *FindGameTimer();
    float real = timer.RealFrameTime();
    float game = timer.GameFrameTime();
    float scaledReal = timer.Velocity() * real;
    AnimateTextures(real);
    if (m_CameraMoved) HandleControllerInput(RecheckInput{});
    UpdatePhrases();

    if (m_World.Mode->IsMultiplayer()) {
        // The strategic map of a network game stays open only while the game is paused.
        const PauseState& p = *m_World.Pause;
        bool paused =
            p.Pause() || p.HardPause() || p.AutoPause() || p.LocalPause() || p.LocalHardPause();
        if ((p.SlowMotionMode() || !paused) && !IsLocalSideEliminated()) {
            SwitchScreen(ScreenId::MainHud);
        }
        SimulateTactical(game, scaledReal);
        RunAiCadence(game, true);
    } else {
        if (!m_World.Pause->AutoPause()) {
            UpdateStrategicWorld(game);
            if (IsLoading()) return;
        }
        UpdateLocalSideMembers(game, scaledReal);
    }
    PurgeRemovedBodies();
    FrameCameraView();
    UpdateControllerFrame();
    if (m_CameraMoved) HandleControllerInput(RecheckInput{});
    StepWorldEffects(game, real);
    SetDeviceView(CurrentCameraView());
    DrawStrategicScene(true);
    RefreshCurrentSectorName(0);
}

void Application::DrawStrategicScene(bool ownFrame) {
    const GameTimer* timer = FindGameTimer();
    float real = timer ? timer->RealFrameTime() : 0;
    if (m_SkipScreenDraw) {
        m_SkipScreenDraw = false;
    } else if (GuiWindow* screen = m_World.Gui->Current) {
        screen->Draw(real);
    }
    UpdateMusic(real);
    DrawControllerCursor();
    if (ownFrame) BeginFrame(CurrentCameraView());
    ClearBatches();
    UpdateConsoleWindow(real);
    FlushOverlay();
    ClearQueuedPrimitives();
    ClearBatches();
    DrawItemModelView();
    if (ownFrame) PresentFrame();
}

}  // namespace w9
