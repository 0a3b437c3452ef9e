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

std::unique_ptr<SkySystem> g_Sky;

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

SkySystem* CurrentSky() { return g_Sky.get(); }

namespace {

// The sky made from the current settings, with its pictures and fog.
void BuildSky() {
    GameDisplay* display = FindDisplay();
    g_Sky = std::make_unique<SkySystem>(CurrentSkySettings());
    if (!display) return g_Sky->Load();
    g_Sky->Load(CurrentCameraView().View, Installed<TextureCache>::Find());
    GameTimer* timer = FindGameTimer();
    g_Sky->LoadFog(&display->Device(), timer ? timer->Date().Hour : 14,
                   timer ? timer->Date().Minute : 25);
    g_Sky->RefreshNow(FrameOf(CurrentCameraView()));
}

}  // namespace

void CreateLightsAndSky() {
    CreateLightMaps();
    CreateLightManager();
    BuildSky();
}

void RebuildSky() {
    if (!g_Sky) return;
    if (GameDisplay* display = FindDisplay()) g_Sky->ReleaseDevice(display->Device());
    BuildSky();
}

void DeleteSkyAndLights() {
    DeleteLightManager();
    DeleteLightMaps();
    if (!g_Sky) return;
    if (GameDisplay* display = FindDisplay()) g_Sky->ReleaseDevice(display->Device());
    g_Sky.reset();
}

void StepSky(float gameFrameTime, const CameraView& view) {
    if (g_Sky && FindDisplay()) g_Sky->Step(gameFrameTime, FrameOf(view));
}

void DrawSky(const CameraView& view) {
    GameDisplay* display = FindDisplay();
    if (g_Sky && display) g_Sky->Draw(display->Device(), FrameOf(view));
}

void RefreshSkyNow() {
    GameDisplay* display = FindDisplay();
    if (!g_Sky || !display) return;
    g_Sky->RefreshNow(FrameOf(CurrentCameraView()));
    if (LightManager* lights = CurrentLightManager()) lights->Update(0.1f, true);
}

bool SkyHorizonColour(const CameraView& view, unsigned& colour) {
    if (!g_Sky || !FindDisplay() || g_Sky->IsNight()) return false;
    colour = g_Sky->HorizonColourToward(view.Look);
    return true;
}

}  // namespace w9
