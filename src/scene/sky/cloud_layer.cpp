#include "scene/sky/cloud_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

constexpr const char* CloudPictures[CloudTextures] = {
    "bmp\\SkySet\\Cloud3.tga", "bmp\\SkySet\\Cloud5.tga", "bmp\\SkySet\\Cloud6.tga"};
constexpr float SpawnHeights[2] = {300, 350};
constexpr float WindSpeeds[2] = {1.1f, 1.7f};
constexpr float RecentrePeriod = 2;
constexpr float RelightPeriod = 0.1f;
constexpr float SpawnRate = 5;
constexpr float SizeBase = 5, SizeRange = 2, EndSize = 4;
constexpr float ShortestLife = 300, LongestLife = 600;
constexpr float Spread = 1200;
constexpr float AlphaTarget = 510;  // twice the maximum: in and out over a lifetime
constexpr float DriftLength = 50;
constexpr float MoonGlowDistance = 150;
constexpr float DarkCorner = 10;
constexpr float DefaultWidth = 256, DefaultHeight = 128;

constexpr gfx::VertexFormat CloudFormat =
    gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;

float CapRadius() {
    return (CloudCapHalfWidth * CloudCapHalfWidth + CloudCapHeight * CloudCapHeight) /
           (2 * CloudCapHeight);
}

std::uint8_t Byte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

CloudBillboard::CloudBillboard() {
    Corners[0].U = 0.006f, Corners[0].V = 0.006f;
    Corners[1].U = 0.006f, Corners[1].V = 0.994f;
    Corners[2].U = 0.994f, Corners[2].V = 0.006f;
    Corners[3].U = 0.994f, Corners[3].V = 0.994f;
}

void CloudBillboard::BuildCorners(float textureWidth, float textureHeight) {
    float h = Size * 0.5f;
    float a = h * textureWidth, b = h * textureHeight;
    Vector3 across = -Frame.Column(0), along = Frame.Column(2);
    Corners[0].Position = Position - across * a - along * b;
    Corners[1].Position = Position - across * a + along * b;
    Corners[2].Position = Position + across * a - along * b;
    Corners[3].Position = Position + across * a + along * b;
}

void CloudBillboard::PlaceOnCap(float textureWidth, float textureHeight) {
    float r2 = Position.X * Position.X + Position.Z * Position.Z;
    if (r2 > CloudCapHalfWidth * CloudCapHalfWidth) {
        Age = -1;
        return;
    }
    float rho = CapRadius();
    float rise = std::sqrt(rho * rho - r2);
    Position.Y = rise - (rho - CloudCapHeight);
    Size *= CloudDrawnSize;
    if (Size <= 0) {
        Age = -1;
        return;
    }
    BuildCorners(textureWidth, textureHeight);
    if (r2 <= 0) return;  // at the centre the cap is level: no tilt
    float tilt = std::numbers::pi_v<float> / 2 - std::atan(rise / std::sqrt(r2));
    Vector3 axis = Normalize(Vector3{Position.Z, 0, -Position.X});
    Frame = Matrix4::Translation(-Position) * Matrix4::RotationAxis(axis, tilt) *
            Matrix4::Translation(Position);
    for (CloudCorner& corner : Corners) corner.Position = TransformPoint(corner.Position, Frame);
}

CloudLayer::CloudLayer() = default;

float CloudLayer::TextureWidth(int index) const {
    const TextureResource* t = m_Textures[index];
    return t && t->Width > 0 ? t->Width : DefaultWidth;
}

float CloudLayer::TextureHeight(int index) const {
    const TextureResource* t = m_Textures[index];
    return t && t->Height > 0 ? t->Height : DefaultHeight;
}

void CloudLayer::Init(TextureCache* textures, std::uint32_t seed, float skyRadius) {
    m_Random.Seed(seed);
    m_SkyRadius = skyRadius;
    m_Wind = m_Random.Int(2);
    m_Centre = {0, SpawnHeights[m_Wind], 0};
    m_RecentreTimer = RecentrePeriod;
    m_SpawnCarry = 0;
    m_TextureCache = textures;
    for (int i = 0; i < CloudTextures; ++i) {
        m_Textures[i] = textures ? textures->GetTexture(CloudPictures[i], {}, true) : nullptr;
        // The clouds live as long as the sky: the sweep of unused pictures leaves them.
        if (m_Textures[i]) m_Textures[i]->Pinned = true;
    }
    for (CloudBillboard& cloud : m_Clouds) {
        cloud = CloudBillboard();
        cloud.Texture = m_Random.Int(CloudTextures);
    }
    m_Target = m_Centre + Vector3{0, 0, DriftLength};
}

void CloudLayer::MoveCentre(const Vector3& centre, const Vector3* target) {
    m_Target = target ? *target : m_Target + (centre - m_Centre);
    m_Centre = centre;
}

void CloudLayer::ResetRelight() {
    for (CloudBillboard& cloud : m_Clouds) cloud.RelightTimer = -1;
}

void CloudLayer::Update(float dt, const CloudLight& light) {
    for (auto& batch : m_Batches) batch.clear();
    for (CloudBillboard& cloud : m_Clouds) {
        if (cloud.Free()) continue;
        cloud.RelightTimer -= dt;
        cloud.Age += dt;
        cloud.Position = cloud.Position + cloud.Velocity * dt;
        cloud.Alpha += cloud.AlphaRate * dt;
        if (cloud.Alpha > cloud.MaxAlpha) {
            cloud.AlphaRate = -cloud.AlphaRate;
            cloud.Alpha = cloud.MaxAlpha;
        }
        if (cloud.Alpha < 0) cloud.Alpha = 0;
        for (CloudCorner& corner : cloud.Corners) corner.Alpha = cloud.Alpha;
        if (cloud.SizeRate != 0) cloud.Size += cloud.SizeRate * dt;
        if (light.Night && std::all_of(cloud.Corners.begin(), cloud.Corners.end(), [](auto& c) {
                return c.R <= DarkCorner && c.G <= DarkCorner && c.B <= DarkCorner;
            }))
            continue;
        // The placement works on a copy: only the corners and a death stay.
        Vector3 position = cloud.Position, velocity = cloud.Velocity;
        float size = cloud.Size;
        Matrix4 frame = cloud.Frame;
        cloud.PlaceOnCap(TextureWidth(cloud.Texture), TextureHeight(cloud.Texture));
        bool alive = !cloud.Free();
        cloud.Position = position;
        cloud.Velocity = velocity;
        cloud.Size = size;
        cloud.Frame = frame;
        if (!alive) continue;
        std::vector<CloudVertex>& batch = m_Batches[cloud.Texture];
        for (int corner : {0, 1, 2, 1, 2, 3}) {
            const CloudCorner& c = cloud.Corners[corner];
            batch.push_back({c.Position.X, c.Position.Y, c.Position.Z,
                             MakeArgb(Byte(c.Alpha), Byte(c.R), Byte(c.G), Byte(c.B)), c.U, c.V});
        }
    }
    Spawn(dt);
    Relight(light);
    m_RecentreTimer -= dt;
    if (m_RecentreTimer < 0) {
        m_RecentreTimer = RecentrePeriod;
        float x = (2 * m_Random.Unit() - 1) * Spread;
        float z = (2 * m_Random.Unit() - 1) * Spread;
        int wind = m_Random.Int(2);
        m_Wind = wind;
        MoveCentre({x, SpawnHeights[wind], z}, nullptr);
    }
}

void CloudLayer::Spawn(float dt) {
    float x = dt * SpawnRate + m_SpawnCarry;
    int n = int(x);
    m_SpawnCarry = x - float(n);
    Vector3 drift = m_Target - m_Centre;
    float driftLength = Length(drift);
    Vector3 direction = driftLength > 0 ? drift / driftLength : Vector3{0, 0, 1};
    float edge = 0.9f * m_SkyRadius;
    for (CloudBillboard& cloud : m_Clouds) {
        if (n <= 0) break;
        if (!cloud.Free()) continue;
        --n;
        cloud.RelightTimer = -1;
        cloud.Age = 0;
        cloud.Lifetime = ShortestLife + m_Random.Unit() * (LongestLife - ShortestLife);
        cloud.Alpha = 0;
        for (CloudCorner& corner : cloud.Corners) corner.Alpha = 0;
        cloud.MaxAlpha = 255;
        cloud.AlphaRate = AlphaTarget / cloud.Lifetime;
        cloud.Size = m_Random.Unit() * SizeRange + SizeBase;
        cloud.SizeRate = (EndSize - cloud.Size) / cloud.Lifetime;
        cloud.Wind = m_Wind;
        float px = m_Centre.X + (2 * m_Random.Unit() - 1) * Spread;
        float pz = m_Centre.Z + (2 * m_Random.Unit() - 1) * Spread;
        if (std::fabs(px) > edge) px = m_Random.Unit() * px * 0.7f;
        if (std::fabs(pz) > edge) pz = m_Random.Unit() * pz * 0.7f;
        cloud.Position = {px, m_Centre.Y, pz};
        cloud.Velocity = direction * ((m_Random.Unit() * 0.3f + 0.7f) * WindSpeeds[cloud.Wind]);
        cloud.Frame = Matrix4::Identity();
        cloud.BuildCorners(TextureWidth(cloud.Texture), TextureHeight(cloud.Texture));
    }
}

void CloudLayer::Relight(const CloudLight& light) {
    bool moonUp = light.Moon.Y >= 0;
    float moonLength2 = LengthSquared(light.Moon);
    auto moonlight = [&](const Vector3& c) {
        if (moonLength2 <= 0) return 0.0f;
        Vector3 q = light.Moon * (Dot(c, light.Moon) / moonLength2);
        float d = Length(c - q);
        return d > 0 ? (MoonGlowDistance / d) * (MoonGlowDistance / d) : 255.0f;
    };
    float glow = std::sqrt(std::max(light.GlowFactor, 0.0f));
    float dome[3] = {light.DomeColour.R(), light.DomeColour.G(), light.DomeColour.B()};
    for (CloudBillboard& cloud : m_Clouds) {
        if (cloud.RelightTimer >= 0) continue;
        cloud.RelightTimer = RelightPeriod;
        if (cloud.Free()) continue;
        for (CloudCorner& corner : cloud.Corners) {
            float* channel[3] = {&corner.R, &corner.G, &corner.B};
            float m = moonUp ? moonlight(corner.Position) : 0;
            if (!light.Night) {
                Vector3 fromSun = corner.Position - light.Sun;
                float length = Length(fromSun);
                float k = length > 0 ? std::fabs(fromSun.Y) / length : 0;
                float g = glow * k * k;
                for (int i = 0; i < 3; ++i) {
                    *channel[i] = std::clamp(g * dome[i] + light.Daylight * 255, 0.0f, 255.0f);
                    if (moonUp) *channel[i] = std::clamp(*channel[i] + m * 255, 0.0f, 255.0f);
                }
            } else if (moonUp) {
                for (int i = 0; i < 3; ++i) *channel[i] = std::clamp(m * 255, 0.0f, 255.0f);
            }
        }
    }
}

void CloudLayer::Draw(gfx::Device& device) {
    gfx::StateMask mask;
    for (gfx::State state : {gfx::State::DepthWrite, gfx::State::CullMode, gfx::State::Blend,
                             gfx::State::SrcBlend, gfx::State::DestBlend, gfx::State::Lighting})
        mask.Add(state);
    for (gfx::StageState state :
         {gfx::StageState::ColorOp, gfx::StageState::ColorArg1, gfx::StageState::ColorArg2,
          gfx::StageState::AlphaOp, gfx::StageState::AlphaArg1, gfx::StageState::AlphaArg2,
          gfx::StageState::MinFilter, gfx::StageState::MagFilter, gfx::StageState::MipFilter})
        mask.Add(0, state);
    gfx::StateBlock saved = device.CaptureState(mask);
    device.Enable(gfx::State::DepthWrite, false);
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    // Clouds are always blended, whatever the frame left.
    device.Enable(gfx::State::Blend, true);
    device.Enable(gfx::State::Lighting, false);
    device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(gfx::State::DestBlend, gfx::BlendFactor::InvSrcAlpha);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, gfx::StageState::AlphaArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::MinFilter, gfx::Filter::Linear);
    device.SetStageState(0, gfx::StageState::MagFilter, gfx::Filter::Linear);
    device.SetStageState(0, gfx::StageState::MipFilter, gfx::Filter::Point);
    for (int i = 0; i < CloudTextures; ++i) {
        device.SetTexture(
            0, m_TextureCache ? m_TextureCache->TextureOf(m_Textures[i]) : gfx::TextureId{});
        if (!m_Batches[i].empty())
            device.DrawUser(gfx::Primitive::TriangleList, CloudFormat,
                            std::span<const CloudVertex>(m_Batches[i]));
    }
    device.SetTexture(0, {});
    device.Apply(saved);
}

}  // namespace w9
