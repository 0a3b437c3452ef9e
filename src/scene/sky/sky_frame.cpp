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

Matrix4 ViewOfDevice(gfx::Device& device) {
    const gfx::Matrix4& view = device.CurrentState().Transforms[int(gfx::Transform::View)];
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.M[r][c] = view(r, c);
    return m;
}

// The eye and its axes from the device's view transform (row vectors: the columns of the view's
// rotation are the camera's right, up and look directions).
SkyFrame FrameFromDevice(GameDisplay& display) {
    SkyFrame frame;
    const gfx::Matrix4& view =
        display.Device().CurrentState().Transforms[int(gfx::Transform::View)];
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.M[r][c] = view(r, c);
    frame.Camera = Inverse(m).Translation();
    frame.Right = m.Column(0);
    frame.Up = m.Column(1);
    frame.Look = m.Column(2);
    if (GameTimer* timer = FindGameTimer()) frame.DaySeconds = timer->GlobalTime();
    frame.Paused = FindPause()->IsPaused();
    frame.Unhidden = [](const Vector3& point) {
        float distance = 0;
        return IsPointInCameraView(point, distance, true);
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
    g_Sky->Load(ViewOfDevice(display->Device()), Installed<TextureCache>::Find());
    GameTimer* timer = FindGameTimer();
    g_Sky->LoadFog(&display->Device(), timer ? timer->Date().Hour : 14,
                   timer ? timer->Date().Minute : 25);
    g_Sky->RefreshNow(nullptr, FrameFromDevice(*display));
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

void UpdateSky(float gameFrameTime) {
    GameDisplay* display = FindDisplay();
    if (!g_Sky || !display) return;
    g_Sky->Update(&display->Device(), gameFrameTime, false, FrameFromDevice(*display));
}

void RefreshSkyNow() {
    GameDisplay* display = FindDisplay();
    if (!g_Sky || !display) return;
    g_Sky->RefreshNow(nullptr, FrameFromDevice(*display));
    if (LightManager* lights = CurrentLightManager()) lights->Update(0.1f, true);
}

bool SkyHorizonColour(unsigned& colour) {
    GameDisplay* display = FindDisplay();
    if (!g_Sky || !display || g_Sky->IsNight()) return false;
    colour = g_Sky->HorizonColourToward(FrameFromDevice(*display).Look);
    return true;
}

}  // namespace w9
