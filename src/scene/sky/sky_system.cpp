#include "scene/sky/sky_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/random.h"
#include "platform/gfx/device.h"
#include "render/world/sky_tables.h"

namespace w9 {
namespace {

constexpr int StarCount = 1500;
// The clouds draw from a generator of their own, like the stars.
constexpr std::uint32_t CloudSeed = 7;
constexpr float MoonHalfSize = 0.15f * 68;
constexpr float SunHalfSize = 16;
constexpr float Degrees = std::numbers::pi_v<float> / 180;

gfx::Matrix4 ToGfx(const Matrix4& m) {
    gfx::Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = m.M[r][c];
    return out;
}

struct ColourVertex {
    float X, Y, Z;
    Argb Colour;
};
constexpr gfx::VertexFormat ColourFormat = gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse;

Argb RandomStarColour(Random& random) {
    int n = static_cast<int>(random.Unit() * 64);
    auto alpha = static_cast<std::uint8_t>(random.Unit() * 91 + 164);
    auto part = [&](float range) { return static_cast<std::uint8_t>(random.Unit() * range); };
    switch (n) {
        case 0: return MakeArgb(alpha, 255, 0, part(128));
        case 1: return MakeArgb(alpha, 0, 255, part(128));
        case 2: return MakeArgb(alpha, 255, 128, part(127));
        case 3: return MakeArgb(alpha, part(128), 255, 255);
        default: return MakeArgb(alpha, 255, 255, 255);
    }
}

// A camera-facing disc, bright at the centre and fading to the rim, as a triangle list.
void AppendDisc(std::vector<ColourVertex>& out, const Vector3& centre, const Vector3& right,
                const Vector3& up, float halfSize, Argb inner, Argb rim) {
    constexpr int Sides = 24;
    for (int i = 0; i < Sides; ++i) {
        float a0 = 2 * std::numbers::pi_v<float> * float(i) / Sides;
        float a1 = 2 * std::numbers::pi_v<float> * float(i + 1) / Sides;
        Vector3 p0 = centre + (right * std::cos(a0) + up * std::sin(a0)) * halfSize;
        Vector3 p1 = centre + (right * std::cos(a1) + up * std::sin(a1)) * halfSize;
        out.push_back({centre.X, centre.Y, centre.Z, inner});
        out.push_back({p0.X, p0.Y, p0.Z, rim});
        out.push_back({p1.X, p1.Y, p1.Z, rim});
    }
}

// Blended vertex colours without lighting, texture, depth writes or culling.
gfx::StateBlock BeginPlainBlend(gfx::Device& device, bool additive) {
    gfx::StateMask mask;
    for (gfx::State state :
         {gfx::State::DepthWrite, gfx::State::DepthTest, gfx::State::Lighting, gfx::State::Blend,
          gfx::State::SrcBlend, gfx::State::DestBlend, gfx::State::CullMode, gfx::State::PointSize})
        mask.Add(state);
    for (gfx::StageState state : {gfx::StageState::AlphaOp, gfx::StageState::AlphaArg2,
                                  gfx::StageState::ColorOp, gfx::StageState::ColorArg2})
        mask.Add(0, state);
    gfx::StateBlock saved = device.CaptureState(mask);
    device.Enable(gfx::State::DepthWrite, false);
    device.Enable(gfx::State::DepthTest, false);
    device.Enable(gfx::State::Lighting, false);
    device.Enable(gfx::State::Blend, true);
    device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(gfx::State::DestBlend,
                    additive ? gfx::BlendFactor::One : gfx::BlendFactor::InvSrcAlpha);
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, gfx::StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    return saved;
}

}  // namespace

SkySystem::SkySystem(const SkySettings& settings)
    : m_Settings(settings), m_Radius(settings.Scale * settings.Size) {}

void SkySystem::Load(const Matrix4& view, TextureCache* textures) {
    m_Dome.Load(m_Settings.Scale, m_Settings.Size, m_Settings.BottomHeight, m_Settings.MaxHeight,
                view);
    m_SunBase = CelestialBase(SunUntilted);
    m_SunPosition = m_SunBase;
    m_MoonBase = CelestialBase({0, -0.5f * m_Radius, 0});
    m_MoonPosition = m_MoonBase;

    // A generator of the sky's own, so that rebuilding the sky (at a device reset) leaves the
    // game's draws alone.
    Random random(1);
    float k = m_Radius * 0.001f;
    m_Stars.clear();
    m_Stars.reserve(StarCount);
    for (int i = 0; i < StarCount; ++i) {
        float a = (random.Unit() * 360 - 180) * Degrees;
        float b = (random.Unit() * 360 - 180) * Degrees;
        float c = (random.Unit() * 360 - 180) * Degrees;
        Matrix4 m = Matrix4::RotationZ(c) * (Matrix4::RotationY(b) * Matrix4::RotationX(a));
        Vector3 p = m.Column(2) * (k * 100);
        m_Stars.push_back({p.X, p.Y, p.Z, RandomStarColour(random)});
    }
    m_Clouds.Init(textures, CloudSeed, m_Radius);
}

void SkySystem::LoadFog(gfx::Device* device, int hour, int minute) {
    m_Fog.LoadFile();
    if (device) m_Fog.Apply(*device, hour, minute);
}

void SkySystem::Update(gfx::Device* device, float dt, bool updateOnly, const SkyFrame& frame) {
    if (frame.Paused) dt = 0;
    std::optional<gfx::StateBlock> fog;
    if (device) {
        fog =
            device->CaptureState(gfx::StateMask().Add(gfx::State::Fog).Add(gfx::Transform::World));
        device->Enable(gfx::State::Fog, false);
        device->SetTransform(gfx::Transform::World, ToGfx(Matrix4::Translation(frame.Camera)));
    }
    m_Rotation = SkyRotation(frame.DaySeconds);
    m_SunPosition = CelestialPosition(m_Rotation, m_SunBase);
    m_Elevation = m_SunPosition.Y / Length(m_SunPosition);
    m_MoonPosition = CelestialPosition(m_Rotation, m_MoonBase);
    m_Daylight = DaylightFraction(m_Elevation);
    if (device) {
        auto grey = static_cast<std::uint8_t>(AmbientLevel());
        device->SetState(gfx::State::Ambient, MakeArgb(0, grey, grey, grey));
    }
    bool night = IsNight();
    DomeSun sun{m_Elevation, m_Daylight, m_SunPosition};
    m_Dome.Update(device, dt, updateOnly, sun, night, frame.NightVision, frame.Camera.Y);
    if (device && !updateOnly) {
        if (m_Elevation <= 0) DrawStars(*device, frame);
        if (!night) DrawSun(*device, frame);
        DrawMoon(*device, frame);
    }
    CloudLight clouds{
        night, m_SunPosition, m_MoonPosition, m_Dome.DomeColour(), m_Dome.GlowFactor(), m_Daylight};
    m_Clouds.Update(device, dt, updateOnly, clouds);
    if (device) {
        device->SetTransform(gfx::Transform::World, ToGfx(Matrix4::Identity()));
        device->Apply(*fog);
    }
}

void SkySystem::RefreshNow(gfx::Device* device, const SkyFrame& frame) {
    SkyFrame unpaused = frame;
    unpaused.Paused = false;
    m_Dome.RequestRecolour();
    m_Clouds.ResetRelight();
    Update(device, 0.01f, true, unpaused);
}

void SkySystem::DrawStars(gfx::Device& device, const SkyFrame& frame) {
    Matrix4 world = Transpose(m_Rotation);
    world.SetTranslation(frame.Camera);
    world.M[3][3] = 1;
    device.SetTransform(gfx::Transform::World, ToGfx(world));
    gfx::StateBlock saved = BeginPlainBlend(device, true);
    device.SetStateFloat(gfx::State::PointSize, 1.45f);
    device.DrawUser(gfx::Primitive::PointList, ColourFormat, std::span<const SkyStar>(m_Stars));
    device.Apply(saved);
    device.SetTransform(gfx::Transform::World, ToGfx(Matrix4::Translation(frame.Camera)));
}

void SkySystem::DrawSun(gfx::Device& device, const SkyFrame& frame) {
    float d = Length(m_SunPosition);
    Vector3 s = m_SunPosition / d;
    float c = Dot(frame.Look, s);
    if (c <= 0 || m_Elevation <= -0.5f) return;
    // Deep orange near the horizon, pale yellow by day.
    ColorHSV colour;
    colour.SetRgba(255, 255, 255, 255);
    colour.SetSaturation(0.5f + 0.45f * (1 - m_Daylight));
    colour.SetValue(1);
    colour.SetHue(10 + 53 * m_Daylight);
    auto r = static_cast<std::uint8_t>(colour.R());
    auto g = static_cast<std::uint8_t>(colour.G());
    auto b = static_cast<std::uint8_t>(colour.B());
    float glow = SunHalfSize * (1 + 1.1f * (1 - m_Daylight));
    std::vector<ColourVertex> vertices;
    AppendDisc(vertices, m_SunPosition, frame.Right, frame.Up, glow * 3, MakeArgb(110, r, g, b),
               MakeArgb(0, r, g, b));
    auto pale = [](std::uint8_t x) { return static_cast<std::uint8_t>((x + 255) / 2); };
    AppendDisc(vertices, m_SunPosition, frame.Right, frame.Up, glow * 0.6f,
               MakeArgb(255, pale(r), pale(g), pale(b)), MakeArgb(255, r, g, b));
    gfx::StateBlock saved = BeginPlainBlend(device, true);
    device.DrawUser(gfx::Primitive::TriangleList, ColourFormat,
                    std::span<const ColourVertex>(vertices));
    device.Apply(saved);
}

void SkySystem::DrawMoon(gfx::Device& device, const SkyFrame& frame) {
    std::vector<ColourVertex> vertices;
    AppendDisc(vertices, m_MoonPosition, frame.Right, frame.Up, MoonHalfSize,
               MakeArgb(255, 250, 250, 235), MakeArgb(255, 205, 205, 195));
    gfx::StateBlock saved = BeginPlainBlend(device, false);
    device.DrawUser(gfx::Primitive::TriangleList, ColourFormat,
                    std::span<const ColourVertex>(vertices));
    device.Apply(saved);
}

Argb SkySystem::HorizonColourToward(const Vector3& look) const {
    return HorizonColour(m_Dome.HorizonColours(), look, false);
}

void SkySystem::ReleaseDevice(gfx::Device& device) { m_Dome.ReleaseDevice(device); }

}  // namespace w9
