// The game's one sky and the frame routines' entry points to it.
#include <memory>

#include "core/base/installed.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "scene/render/camera_view.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_display.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

// The eye, its axes and the clock as the sky reads them.
SkyFrame FrameOf(const CameraView& view) {
    SkyFrame frame;
    frame.Camera = view.Eye;
    frame.Right = view.Right;
    frame.Up = view.Up;
    frame.Look = view.Look;
    if (GameTimer* timer = FindGameTimer()) frame.DaySeconds = timer->GlobalTime();
    frame.Paused = FindPause()->IsPaused();
    frame.Unhidden = [view](const Vector3& point) {
        float distance = 0;
        return IsPointInCameraView(view, point, distance, true);
    };
    return frame;
}

}  // namespace

SkySystem* CurrentSky() {
    GameSky* game = FindGameSky();
    return game ? game->Sky.get() : nullptr;
}

namespace {

// The sky made from the current settings, with its pictures and fog.
void BuildSky(GameSky& game) {
    GameDisplay* display = FindDisplay();
    game.Sky = std::make_unique<SkySystem>(game.Settings);
    SkySystem& sky = *game.Sky;
    if (!display) return sky.Load();
    sky.Load(CurrentCameraView().View, Installed<TextureCache>::Find());
    GameTimer* timer = FindGameTimer();
    sky.LoadFog(&display->Device(), timer ? timer->Date().Hour : 14,
                timer ? timer->Date().Minute : 25);
    sky.RefreshNow(FrameOf(CurrentCameraView()));
}

// The sky gives its resources back to the device and goes.
void ReleaseSky(GameSky& game) {
    if (!game.Sky) return;
    if (GameDisplay* display = FindDisplay()) game.Sky->ReleaseDevice(display->Device());
    game.Sky.reset();
}

}  // namespace

void CreateLightsAndSky() {
    if (GameSky* game = FindGameSky()) BuildSky(*game);
}

void RebuildSky() {
    GameSky* game = FindGameSky();
    if (!game || !game->Sky) return;
    ReleaseSky(*game);
    BuildSky(*game);
}

void DeleteSkyAndLights() {
    if (GameSky* game = FindGameSky()) ReleaseSky(*game);
}

void StepSky(float gameFrameTime, const CameraView& view) {
    SkySystem* sky = CurrentSky();
    if (sky && FindDisplay()) sky->Step(gameFrameTime, FrameOf(view));
}

void DrawSky(const CameraView& view) {
    SkySystem* sky = CurrentSky();
    GameDisplay* display = FindDisplay();
    if (sky && display) sky->Draw(display->Device(), FrameOf(view));
}

void RefreshSkyNow() {
    SkySystem* sky = CurrentSky();
    if (!sky || !FindDisplay()) return;
    sky->RefreshNow(FrameOf(CurrentCameraView()));
    if (LightManager* lights = CurrentLightManager()) lights->Update(0.1f, true);
}

bool SkyHorizonColour(const CameraView& view, unsigned& colour) {
    SkySystem* sky = CurrentSky();
    if (!sky || !FindDisplay() || sky->IsNight()) return false;
    colour = sky->HorizonColourToward(view.Look);
    return true;
}

}  // namespace w9
