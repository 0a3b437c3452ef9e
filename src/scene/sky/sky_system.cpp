#include "scene/sky/sky_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/random.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "render/world/device_matrix.h"
#include "render/world/effect_quads.h"
#include "render/world/sky_tables.h"

namespace w9 {
namespace {

constexpr int StarCount = 1500;
// The clouds draw from a generator of their own, like the stars.
constexpr std::uint32_t CloudSeed = 7;
constexpr float MoonHalfSize = 0.15f * 68;
constexpr const char* MoonPicture = "bmp\\SkySet\\MoonFull.tga";
constexpr const char* StarPicture = "bmp\\SkySet\\SpecStar.tga";
constexpr float Degrees = std::numbers::pi_v<float> / 180;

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

// Blending over the sky without lighting, depth writes or culling; the stages take their
// arguments from the texture and the vertex colour, and the caller chooses the operations.
gfx::StateBlock BeginSkyBlend(gfx::Device& device, bool additive) {
    gfx::StateMask mask;
    for (gfx::State state :
         {gfx::State::DepthWrite, gfx::State::DepthTest, gfx::State::Lighting, gfx::State::Blend,
          gfx::State::SrcBlend, gfx::State::DestBlend, gfx::State::CullMode, gfx::State::PointSize,
          gfx::State::PointSprite, gfx::State::PointScale, gfx::State::PointSizeMin,
          gfx::State::PointSizeMax, gfx::State::PointScaleA, gfx::State::PointScaleB,
          gfx::State::PointScaleC})
        mask.Add(state);
    for (gfx::StageState state :
         {gfx::StageState::AlphaOp, gfx::StageState::AlphaArg1, gfx::StageState::AlphaArg2,
          gfx::StageState::ColorOp, gfx::StageState::ColorArg1, gfx::StageState::ColorArg2})
        mask.Add(0, state);
    mask.AddTexture(0);
    gfx::StateBlock saved = device.CaptureState(mask);
    device.Enable(gfx::State::DepthWrite, false);
    device.Enable(gfx::State::DepthTest, false);
    device.Enable(gfx::State::Lighting, false);
    device.Enable(gfx::State::Blend, true);
    device.SetState(gfx::State::SrcBlend,
                    additive ? gfx::BlendFactor::One : gfx::BlendFactor::SrcAlpha);
    device.SetState(gfx::State::DestBlend,
                    additive ? gfx::BlendFactor::One : gfx::BlendFactor::InvSrcAlpha);
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    device.SetStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::AlphaArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    return saved;
}

// The camera's rotation with its right and up directions as the first two columns.
Matrix4 ViewRotation(const SkyFrame& frame) {
    Matrix4 m = Matrix4::Identity();
    const Vector3 axes[3] = {frame.Right, frame.Up, frame.Look};
    for (int c = 0; c < 3; ++c) {
        m.M[0][c] = axes[c].X;
        m.M[1][c] = axes[c].Y;
        m.M[2][c] = axes[c].Z;
    }
    return m;
}

}  // namespace

SkySystem::SkySystem(const SkySettings& settings)
    : m_Settings(settings), m_Radius(settings.Scale * settings.Size) {}

SkySystem::~SkySystem() = default;

void SkySystem::Load(const Matrix4& view, TextureCache* textures) {
    m_Dome.Load(m_Settings.Scale, m_Settings.Size, m_Settings.BottomHeight, m_Settings.MaxHeight,
                view);
    m_SunBase = CelestialBase(SunUntilted);
    m_SunPosition = m_SunBase;
    m_MoonBase = CelestialBase({0, -0.5f * m_Radius, 0});
    m_MoonPosition = m_MoonBase;
    m_Textures = textures;
    m_Sun.Load(textures, m_Settings.Scale);
    m_MoonTexture = textures ? textures->GetTexture(MoonPicture, {}, true) : nullptr;
    m_StarTexture = textures ? textures->GetTexture(StarPicture, {}, true) : nullptr;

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

void SkySystem::Step(float dt, const SkyFrame& frame) {
    if (frame.Paused) dt = 0;
    m_Rotation = SkyRotation(frame.DaySeconds);
    m_SunPosition = CelestialPosition(m_Rotation, m_SunBase);
    m_Elevation = m_SunPosition.Y / Length(m_SunPosition);
    m_MoonPosition = CelestialPosition(m_Rotation, m_MoonBase);
    m_Daylight = DaylightFraction(m_Elevation);
    bool night = IsNight();
    DomeSun sun{m_Elevation, m_Daylight, m_SunPosition};
    m_Dome.Update(dt, sun, night, frame.NightVision);
    CloudLight clouds{
        night, m_SunPosition, m_MoonPosition, m_Dome.DomeColour(), m_Dome.GlowFactor(), m_Daylight};
    m_Clouds.Update(dt, clouds);
}

void SkySystem::Draw(gfx::Device& device, const SkyFrame& frame) {
    gfx::StateBlock fog =
        device.CaptureState(gfx::StateMask().Add(gfx::State::Fog).Add(gfx::Transform::World));
    device.Enable(gfx::State::Fog, false);
    device.SetTransform(gfx::Transform::World, ToDeviceMatrix(Matrix4::Translation(frame.Camera)));
    auto grey = static_cast<std::uint8_t>(AmbientLevel());
    device.SetState(gfx::State::Ambient, MakeArgb(0, grey, grey, grey));
    bool night = IsNight();
    if (!night) m_Dome.Draw(device, frame.Camera.Y);
    if (m_Elevation <= 0) DrawStars(device, frame);
    if (!night) DrawSunFlares(device, frame);
    DrawMoon(device, frame);
    m_Clouds.Draw(device);
    device.SetTransform(gfx::Transform::World, ToDeviceMatrix(Matrix4::Identity()));
    device.Apply(fog);
}

void SkySystem::RefreshNow(const SkyFrame& frame) {
    SkyFrame unpaused = frame;
    unpaused.Paused = false;
    m_Dome.RequestRecolour();
    m_Clouds.ResetRelight();
    Step(0.01f, unpaused);
}

void SkySystem::DrawStars(gfx::Device& device, const SkyFrame& frame) {
    Matrix4 world = Transpose(m_Rotation);
    world.SetTranslation(frame.Camera);
    world.M[3][3] = 1;
    device.SetTransform(gfx::Transform::World, ToDeviceMatrix(world));
    gfx::StateBlock saved = BeginSkyBlend(device, true);
    gfx::TextureId texture =
        m_Textures && m_StarTexture ? m_Textures->TextureOf(m_StarTexture) : gfx::TextureId{};
    if (texture) {
        // Small sprites of the star picture, a little smaller far off.
        device.SetTexture(0, texture);
        device.Enable(gfx::State::PointSprite, true);
        device.Enable(gfx::State::PointScale, true);
        device.SetStateFloat(gfx::State::PointSize, 1.0f);
        device.SetStateFloat(gfx::State::PointSizeMin, 0.6f);
        device.SetStateFloat(gfx::State::PointSizeMax, 1.45f);
        for (gfx::State factor :
             {gfx::State::PointScaleA, gfx::State::PointScaleB, gfx::State::PointScaleC})
            device.SetStateFloat(factor, 0.7f);
    } else {
        device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg2);
        device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg2);
        device.SetStateFloat(gfx::State::PointSize, 1.45f);
    }
    device.DrawUser(gfx::Primitive::PointList, ColourFormat, std::span<const SkyStar>(m_Stars));
    device.Apply(saved);
    device.SetTransform(gfx::Transform::World, ToDeviceMatrix(Matrix4::Translation(frame.Camera)));
}

EffectQuadDrawer& SkySystem::Quads(gfx::Device& device) {
    if (!m_Quads) m_Quads = std::make_unique<EffectQuadDrawer>(device);
    return *m_Quads;
}

std::vector<FlareQuad> SkySystem::SunFlares(const SkyFrame& frame) const {
    FlareView view;
    view.Sun = m_SunPosition;
    view.Look = frame.Look;
    view.View = ViewRotation(frame);
    view.Elevation = m_Elevation;
    view.Daylight = m_Daylight;
    if (frame.Unhidden) {
        // The flare stands around the camera; the level is asked about the world point.
        Vector3 eye = frame.Camera;
        view.Unhidden = [&frame, eye](const Vector3& p) { return frame.Unhidden(eye + p); };
    }
    return m_Sun.Layout(view);
}

void SkySystem::DrawSunFlares(gfx::Device& device, const SkyFrame& frame) {
    if (!m_Textures) return;
    gfx::StateBlock saved = BeginSkyBlend(device, false);
    device.SetState(gfx::State::DestBlend, gfx::BlendFactor::One);  // light adds to the sky
    const auto& elements = m_Sun.Elements();
    EffectQuadDrawer& quads = Quads(device);
    Matrix4 view = ViewRotation(frame);
    for (const FlareQuad& quad : SunFlares(frame)) {
        TextureResource* texture = elements[quad.Element].Texture;
        if (!texture) continue;
        // The picture is the shape; the colour is the hour's tint.
        quads.Draw(m_Textures->TextureOf(texture), view, quad.Centre, quad.Colour, quad.HalfSize, 0,
                   gfx::TextureOp::SelectArg2, gfx::TextureOp::Modulate, !quad.DepthTest);
    }
    device.Apply(saved);
}

void SkySystem::DrawMoon(gfx::Device& device, const SkyFrame& frame) {
    if (!m_Textures || !m_MoonTexture) return;
    gfx::StateBlock saved = BeginSkyBlend(device, false);
    // The moon shows its picture's colours as they are.
    Quads(device).Draw(m_Textures->TextureOf(m_MoonTexture), ViewRotation(frame), m_MoonPosition,
                       MakeArgb(255, 255, 255, 255), MoonHalfSize, 0, gfx::TextureOp::SelectArg1,
                       gfx::TextureOp::SelectArg1, true);
    device.Apply(saved);
}

Argb SkySystem::HorizonColourToward(const Vector3& look) const {
    return HorizonColour(m_Dome.HorizonColours(), look, false);
}

void SkySystem::ReleaseDevice(gfx::Device& device) {
    m_Dome.ReleaseDevice(device);
    m_Quads.reset();
}

}  // namespace w9
