// The sky: turns the game clock into a dome, sun, moon and stars drawn around the camera, the
// daylight fraction and the ambient light, and says for the whole game whether it is night.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/math/colour.h"
#include "core/math/matrix.h"
#include "scene/sky/cloud_layer.h"
#include "scene/sky/fog_by_hour.h"
#include "scene/sky/sky_clock.h"
#include "scene/sky/sky_dome.h"
#include "scene/sky/sun_flares.h"

namespace w9 {

namespace gfx {
class Device;
}
class EffectQuadDrawer;
class TextureResource;

// What the sky reads of the frame.
struct SkyFrame {
    double DaySeconds = 0;  // the clock's seconds since 14:25:00 of the first day
    Vector3 Camera{};       // eye position
    Vector3 Look{0, 0, 1};  // view direction
    Vector3 Right{1, 0, 0};
    Vector3 Up{0, 1, 0};
    bool Paused = false;
    bool NightVision = false;
    // Whether nothing of the level hides a world point from the eye; empty: nothing does.
    std::function<bool(const Vector3&)> Unhidden;
};

struct SkyStar {
    float X = 0, Y = 0, Z = 0;
    Argb Colour = 0;
};

class SkySystem {
public:
    explicit SkySystem(const SkySettings& settings);
    ~SkySystem();

    // The dome's mesh (finer towards the eye of the view), the stars, the sun and moon
    // positions, and the clouds (their pictures from the cache, when there is one).
    void Load(const Matrix4& view = Matrix4::Identity(), TextureCache* textures = nullptr);
    void LoadFog(gfx::Device* device, int hour, int minute);

    // One frame's step: turns the sphere, recomputes the sun, the moon and the daylight, recolours
    // the dome when due and moves the clouds.
    void Step(float dt, const SkyFrame& frame);
    // Draws what the step left: the device's ambient light, the dome, stars, sun, moon and
    // clouds around the eye. Changes nothing of the sky.
    void Draw(gfx::Device& device, const SkyFrame& frame);
    // Brings colours and light up to date at once, as after a jump of the clock; the pause is
    // passed over without being switched off and on.
    void RefreshNow(const SkyFrame& frame);

    bool IsNight() const { return IsNightAt(m_Elevation); }
    bool IsSunUp() const { return m_Elevation > 0; }
    float Elevation() const { return m_Elevation; }
    float Daylight() const { return m_Daylight; }
    int AmbientLevel() const { return AmbientGrey(m_Daylight); }
    const Vector3& SunPosition() const { return m_SunPosition; }
    const Vector3& MoonPosition() const { return m_MoonPosition; }
    SkyDome& Dome() { return m_Dome; }
    const CloudLayer& Clouds() const { return m_Clouds; }
    const FogByHour& Fog() const { return m_Fog; }
    const std::vector<SkyStar>& Stars() const { return m_Stars; }
    const SkySun& Sun() const { return m_Sun; }
    // The flare pieces of a frame, as they are drawn.
    std::vector<FlareQuad> SunFlares(const SkyFrame& frame) const;

    // The horizon colour in the view's heading: the two horizon colours around it blended.
    Argb HorizonColourToward(const Vector3& look) const;

    void ReleaseDevice(gfx::Device& device);

private:
    void DrawStars(gfx::Device& device, const SkyFrame& frame);
    void DrawSunFlares(gfx::Device& device, const SkyFrame& frame);
    void DrawMoon(gfx::Device& device, const SkyFrame& frame);
    EffectQuadDrawer& Quads(gfx::Device& device);

    SkySettings m_Settings;
    SkyDome m_Dome;
    CloudLayer m_Clouds;
    FogByHour m_Fog;
    std::vector<SkyStar> m_Stars;
    SkySun m_Sun;
    TextureCache* m_Textures = nullptr;
    TextureResource* m_MoonTexture = nullptr;
    TextureResource* m_StarTexture = nullptr;
    // Made with the first drawn frame, on the device of that frame; let go with the device.
    std::unique_ptr<EffectQuadDrawer> m_Quads;
    float m_Radius = 400;
    Matrix4 m_Rotation;
    Vector3 m_SunBase{};
    Vector3 m_MoonBase{};
    Vector3 m_SunPosition{};
    Vector3 m_MoonPosition{};
    float m_Elevation = -1;
    float m_Daylight = 0;
};

// The game's sky and the settings it is built with, which the console's "sky" command changes
// before it builds the sky again: a member of the world.
struct GameSky {
    SkySettings Settings;
    std::unique_ptr<SkySystem> Sky;  // made with the world's contents
};
GameSky* FindGameSky();

// The game's sky, or null while there is none (between the halves of a device reset, say).
SkySystem* CurrentSky();

}  // namespace w9
