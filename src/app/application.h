// The application: the window and the graphics device, the running and active flags, and the
// frame's use of the world that the start-up made (the pause, the queue of game commands, the
// current screen and the other long-lived objects). It runs the main loop and the frame step, and
// answers the window's events. One exists from start-up to shutdown, reached through App().
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/auto_save.h"
#include "app/modal_host.h"
#include "app/render_links.h"
#include "app/screen_switch.h"
#include "app/world.h"
#include "core/base/installed.h"
#include "core/files/game_path.h"
#include "gui/gui_context.h"
#include "gui/interface_input.h"
#include "gui/message_log.h"
#include "level/loaded_levels.h"
#include "model/model_cache.h"
#include "physics/ground_object.h"
#include "platform/gfx/device.h"
#include "platform/system/events.h"
#include "platform/system/input_state.h"
#include "platform/system/window.h"
#include "render/world/shadow_renderer.h"
#include "scene/render/camera_view.h"
#include "strategy/level_squad_records.h"
#include "world/command_queue.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

// How the program is started. The game runs in its game folder (the working folder unless the
// command line names one, perhaps over a base folder) on the OpenGL device; tests choose the
// folders, the device and the seed.
struct StartOptions {
    std::filesystem::path GameFolder;  // the working folder when empty
    std::filesystem::path BaseFolder;  // a read-only folder that the game folder lies over
    gfx::BackendKind Device = gfx::BackendKind::OpenGl;
    std::optional<std::uint32_t> Seed;  // else the calendar time
};

// Stored values of the world-state marker.
enum class WorldState : int { None = 0, SetUp = 1, GameStarted = 2 };

// Which logo or promo video is playing.
enum class VideoState : int {
    None = 0,
    Promo = 1,
    FirstLogo = 2,
    FirstLogoAgain = 3,
    SecondLogo = 4
};

// A captured frame, A8R8G8B8, rows top to bottom.
struct Screenshot {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

class Application : public GameRequests, public GameDisplay {
public:
    // The world is the start-up's and outlives the application.
    Application(const StartOptions& options, World& world);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window and the device; on failure answers false with a sentence in `error`.
    bool Create(std::string& error);

    void RunMessageLoop();
    // One pass of the main loop: one event, or one frame when none waits.
    void RunLoopPass();
    // The same without the world lock, as a modal box's loop runs it.
    void RunEventOrFrame();
    void RunFrame();
    // Draws the tactical frame from the frame's view, as the last step left the world; drawing
    // changes nothing of it, so that it may be drawn again.
    void DrawTacticalFrame(bool strategicMapShown = false);
    // Whether a frame may be drawn; resets a device that can be reset or that a setting asked to
    // reset, and ends the game with an emergency save when that fails.
    bool RestoreLostDevice();
    // Asks for the device to be reset before the next frame, as a change of the trees' alpha
    // does; a frame being drawn is finished first.
    void RequestDeviceReset() { m_DeviceResetWanted = true; }
    void HandleEvent(Event& event);
    void ConfirmQuit() override;
    void SettleLevel() override;
    bool DrawModOnMainMenu(float secondsShown) override;

    void InitWorld();
    void ReleaseWorld();
    void Shutdown();
    void PlayIntroVideos();
    void StartVideo(VideoState video);
    void OnVideoFinished();
    // Keeps the window alive and shows the progress (0..1) of a long operation.
    void DrawLoadingFrame(float progress);

    // Commands (carried out at the end of the frame step).
    void ProcessCommands();
    void PostLeaveLevel() override;
    void PostEnterLevel(int sector, int entryKind);
    void PostNewGame() override;
    // Frees the loaded level and everything that lives in it.
    void FreeLevel(bool shutdown);
    // Discards the running campaign: the world is as after set-up again.
    void ResetWorld();
    void AbandonGame() override;
    bool PostLoadGame(const std::string& saveName) override;
    bool IsLoading() { return m_World.Commands->IsLoading(); }
    void ActivateLevel(int sector);
    // A sector just entered counts its time without a seen enemy from nothing.
    void ResetEnemyReminder() { m_EnemyReminder = 0; }

    void AutoSaveOnEnteringSector(std::string_view sectorName) override {
        m_AutoSaves.OnEnterSector(sectorName);
    }
    void ShowHeroDeath(std::string_view text) override;
    void ShowHallOfFame(int argument) override;
    GameEnding& Ending() override { return m_Ending; }
    EndOfGame EndKind() const { return m_Ending.Kind; }
    int EndArgument() const { return m_Ending.Outro; }

    bool Running() const override { return m_Running; }
    void Stop() { m_Running = false; }
    bool Active() const override { return m_Active; }
    void SetActive(bool active) { m_Active = active; }

    gfx::Device& Device() override { return *m_Device; }
    ShadowRenderer* Shadows() override { return m_Shadows.get(); }
    Window* MainWindow() { return m_Window.get(); }
    InputState& Input() override { return m_Input; }
    CommandQueue& Commands() { return *m_World.Commands; }
    ScreenSwitcher& Screens() { return *m_World.Screens; }
    GuiContext& Gui() { return *m_World.Gui; }
    // The running campaign's statistics.
    GameStatistics& Statistics();
    const std::filesystem::path& GameFolderPath() const { return m_GameFolder; }

    int ScreenWidth() const override { return m_ScreenWidth; }
    int ScreenHeight() const override { return m_ScreenHeight; }
    float ScreenScaleX() const override { return m_ScreenScaleX; }
    float ScreenScaleY() const override { return m_ScreenScaleY; }

    WorldState Stage() const { return m_WorldState; }
    void SetStage(WorldState state) { m_WorldState = state; }
    VideoState Video() const { return m_Video; }
    bool GameInProgress() const { return m_GameInProgress; }
    void SetGameInProgress(bool on) { m_GameInProgress = on; }
    bool CameraMoved() const override { return m_CameraMoved; }
    void SetCameraMoved(bool moved) { m_CameraMoved = moved; }
    void SkipNextScreenDraw() { m_SkipScreenDraw = true; }
    // The next presented frame is captured into LastScreenshot(), whole or as a thumbnail 256
    // pixels wide (what saves keep).
    void RequestScreenshot(bool thumbnail = true) override {
        m_ScreenshotRequested = true;
        m_ScreenshotThumbnail = thumbnail;
    }
    bool CaptureScreen(bool thumbnail) override;
    const Screenshot& LastScreenshot() const { return m_Screenshot; }
    bool WriteScreenshotBmp(const std::filesystem::path& file) const;
    bool WriteScreenshotJpeg(const GamePath& file) const override;
    bool WriteScreenshotBmp(const GamePath& file) const override;
    AutoSaves& AutoSave() { return m_AutoSaves; }
    // The harness counts by the frame steps.
    std::int64_t FrameSteps() const override { return m_FrameSteps; }

private:
    void SetScreenSize(int width, int height);
    bool InitDeviceObjects(std::string& error);
    // Clears to the sky's horizon colour in the view's heading, or black.
    void BeginFrame(const CameraView& view);
    void PresentFrame();
    void RunTacticalFrame(bool strategicMapShown);
    void SimulateTactical(float gameTime, float scaledRealTime);
    void SimulatePaused(float scaledRealTime);
    void RunAiCadence(float gameTime, bool strategicFrame);
    void RemindOfEnemies(float gameTime);
    void StepTacticalView(bool strategicMapShown);
    void DrawTacticalScene(const CameraView& view);
    void PauseOnEnemySight();
    void DrawFrameOnly();
    void RunStrategicFrame();
    void DrawStrategicScene(bool ownFrame);
    // The frame's view, made by the camera, set on the device.
    CameraView SetViewFromCamera();
    void SetDeviceView(const CameraView& view);
    void SetWorldProjection();
    void HandleKey(const KeyDown& key);
    void HandleKeyUp(const KeyUp& key);
    void HandleMouse(const MouseEvent& mouse);
    void HandleWheel(const MouseEvent& mouse);
    void Look(bool on);
    void DropWaitingInput();

    std::filesystem::path m_GameFolder;
    gfx::BackendKind m_DeviceKind;
    World& m_World;
    AppModalHost m_ModalHost{*this};
    InterfaceInput m_InterfaceInput;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<gfx::Device> m_Device;
    std::optional<RenderServices> m_Render;
    std::unique_ptr<ShadowRenderer> m_Shadows;
    InputState m_Input;

    bool m_Running = true;
    bool m_Active = false;
    bool m_DeviceResetWanted = false;
    int m_ScreenWidth = 800;
    int m_ScreenHeight = 600;
    float m_ScreenScaleX = 1.0f;
    float m_ScreenScaleY = 1.0f;
    WorldState m_WorldState = WorldState::None;
    VideoState m_Video = VideoState::None;
    bool m_GameInProgress = false;
    bool m_CameraMoved = false;
    bool m_SelectedCharacterOnly = false;
    bool m_SkipScreenDraw = false;
    bool m_ScreenshotRequested = false;
    bool m_ScreenshotThumbnail = true;
    Screenshot m_Screenshot;
    AutoSaves m_AutoSaves;
    GameEnding m_Ending;
    std::int64_t m_FrameSteps = 0;
    float m_EnemyReminder = 0;    // game seconds without an enemy in sight
    bool m_AiSwitch = true;       // the squad AI may clear it for the time of its own work
    float m_LoadingProgress = 0;  // of the loading frame last drawn
};

Application& App();
Application* FindApp();

// Finishes all pending world activity at once, as when the strategic map lets time jump.
void SettleWorld();

}  // namespace w9
