// The game's one sky and the frame routines' entry points to it.
#include <memory>

#include "app/application.h"
#include "core/base/installed.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "scene/render/camera_view.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_timer.h"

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
SkyFrame FrameFromDevice(Application& app) {
    SkyFrame frame;
    const gfx::Matrix4& view = app.Device().CurrentState().Transforms[int(gfx::Transform::View)];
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
    Application* app = FindApp();
    g_Sky = std::make_unique<SkySystem>(CurrentSkySettings());
    if (!app) return g_Sky->Load();
    g_Sky->Load(ViewOfDevice(app->Device()), Installed<TextureCache>::Find());
    GameTimer* timer = FindGameTimer();
    g_Sky->LoadFog(&app->Device(), timer ? timer->Date().Hour : 14,
                   timer ? timer->Date().Minute : 25);
    g_Sky->RefreshNow(nullptr, FrameFromDevice(*app));
}

}  // namespace

void CreateLightsAndSky() {
    CreateLightMaps();
    CreateLightManager();
    BuildSky();
}

void RebuildSky() {
    if (!g_Sky) return;
    if (Application* app = FindApp()) g_Sky->ReleaseDevice(app->Device());
    BuildSky();
}

void DeleteSkyAndLights() {
    DeleteLightManager();
    DeleteLightMaps();
    if (!g_Sky) return;
    if (Application* app = FindApp()) g_Sky->ReleaseDevice(app->Device());
    g_Sky.reset();
}

void UpdateSky(float gameFrameTime) {
    Application* app = FindApp();
    if (!g_Sky || !app) return;
    g_Sky->Update(&app->Device(), gameFrameTime, false, FrameFromDevice(*app));
}

void RefreshSkyNow() {
    Application* app = FindApp();
    if (!g_Sky || !app) return;
    g_Sky->RefreshNow(nullptr, FrameFromDevice(*app));
    if (LightManager* lights = CurrentLightManager()) lights->Update(0.1f, true);
}

bool SkyHorizonColour(unsigned& colour) {
    Application* app = FindApp();
    if (!g_Sky || !app || g_Sky->IsNight()) return false;
    colour = g_Sky->HorizonColourToward(FrameFromDevice(*app).Look);
    return true;
}

}  // namespace w9
