#include "scene/effects/smoke_clouds.h"
#include "scene/render/camera_view.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_display.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

// Saved clouds are rebuilt for at most this much simulation time: a cloud is gone long before.
constexpr float MaxRebuiltSeconds = 300.0f;
constexpr float RebuildStep = 0.1f;

// The seed of a cloud's rebuild: the same record gives the same cloud.
std::uint32_t RebuildSeed(std::int32_t ownerId, const Vector3& origin, float elapsed) {
    std::uint32_t seed = static_cast<std::uint32_t>(ownerId);
    for (float value : {origin.X, origin.Y, origin.Z, elapsed})
        seed = seed * 31u + std::bit_cast<std::uint32_t>(value);
    return seed;
}

void BuildVertices(const SmokeCloud& cloud, const Vector3& right, const Vector3& up,
                   std::uint8_t grey, std::vector<SmokeVertex>& out) {
    out.clear();
    constexpr float Corners[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {-1, 1}, {1, 1}};
    constexpr float Uv[6][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int slot = 0; slot < cloud.ClusterCount(); ++slot) {
        const SmokeCluster& cluster = cloud.Cluster(slot);
        if (!cluster.Live) continue;
        float f = smoke::ParticleSize * cloud.ClusterScale(slot);
        std::uint32_t colour = (std::uint32_t(cluster.Alpha) << 24) | (std::uint32_t(grey) << 16) |
                               (std::uint32_t(grey) << 8) | grey;
        for (int k = 0; k < smoke::ParticlesPerCluster; ++k) {
            const Vector3& p = cloud.ParticlePosition(slot, k);
            for (int c = 0; c < 6; ++c) {
                Vector3 at = p + right * (Corners[c][0] * f) + up * (Corners[c][1] * f);
                out.push_back({at.X, at.Y, at.Z, colour, Uv[c][0], Uv[c][1]});
            }
        }
    }
}

}  // namespace

SmokeCloudEffect::SmokeCloudEffect(EffectWorld& world, std::unique_ptr<SmokeCloud> cloud)
    : m_Clouds(world.SmokeClouds()), m_Cloud(std::move(cloud)) {
    m_Clouds.Clouds.insert(m_Clouds.Clouds.begin(), m_Cloud.get());
}

SmokeCloudEffect::~SmokeCloudEffect() {
    std::erase(m_Clouds.Clouds, m_Cloud.get());
    std::erase_if(m_Clouds.Drawn,
                  [&](const CloudVertices& cached) { return cached.Cloud == m_Cloud.get(); });
}

bool SmokeCloudEffect::Update(float dt) {
    EffectWorld* world = CurrentEffectWorld();
    if (world && !world->Surroundings().OnMainScreen()) return true;
    return m_Cloud->Update(smoke::TimeScale * dt);
}

EffectHandle StartSmokeCloud(EffectWorld& world, const Vector3& origin, EmitterOwner owner,
                             std::int32_t ownerId, float duration) {
    auto cloud = std::make_unique<SmokeCloud>(origin, std::move(owner), smoke::ClusterInterval,
                                              1.0f, smoke::TimeScale * duration, 1.0f,
                                              world.Surroundings().Geometry());
    cloud->OwnerId = ownerId;
    EffectEntry& entry = world.Add(EffectType::SmokeCloud,
                                   std::make_unique<SmokeCloudEffect>(world, std::move(cloud)));
    entry.RealTime = false;
    entry.Pauses = true;
    return entry.Handle();
}

bool IsSightClearOfSmoke(const Vector3& from, const Vector3& to) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return true;
    for (const SmokeCloud* cloud : world->SmokeClouds().Clouds)
        if (cloud->BlocksSegment(from, to)) return false;
    return true;
}

std::vector<const SmokeCloud*> LiveSmokeClouds() {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return {};
    const std::vector<SmokeCloud*>& clouds = world->SmokeClouds().Clouds;
    return {clouds.begin(), clouds.end()};
}

std::uint8_t SmokeGrey(float daylight) {
    constexpr float DayGrey = 250;
    constexpr float NightShare = 0.25f;  // of the day's grey, under the moon and the stars
    float light = NightShare + (1 - NightShare) * std::clamp(daylight, 0.0f, 1.0f);
    return std::uint8_t(std::lround(DayGrey * light));
}

void DrawSmokeClouds(gfx::Device& device, const CameraView& view, bool paused, float daylight) {
    TextureCache* textures = Installed<TextureCache>::Find();
    EffectWorld* world = CurrentEffectWorld();
    if (!textures || !world || world->SmokeClouds().Clouds.empty()) return;
    const Vector3& right = view.Right;
    const Vector3& up = view.Up;

    gfx::StateMask mask;
    for (gfx::State state :
         {gfx::State::Fog, gfx::State::RangeFog, gfx::State::Blend, gfx::State::SrcBlend,
          gfx::State::DestBlend, gfx::State::AlphaTest, gfx::State::Lighting, gfx::State::CullMode,
          gfx::State::DepthTest, gfx::State::DepthWrite, gfx::State::DepthBias,
          gfx::State::ColorVertex})
        mask.Add(state);
    for (gfx::StageState state :
         {gfx::StageState::ColorOp, gfx::StageState::ColorArg1, gfx::StageState::ColorArg2,
          gfx::StageState::AlphaOp, gfx::StageState::AlphaArg1, gfx::StageState::AlphaArg2})
        mask.Add(0, state);
    mask.Add(1, gfx::StageState::ColorOp).Add(1, gfx::StageState::AlphaOp);
    mask.Add(gfx::Transform::World);
    mask.AddTexture(0);
    gfx::StateBlock saved = device.CaptureState(mask);

    device.Enable(gfx::State::Fog, false);
    device.Enable(gfx::State::RangeFog, false);
    device.Enable(gfx::State::Blend, true);
    device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(gfx::State::DestBlend, gfx::BlendFactor::InvSrcAlpha);
    device.Enable(gfx::State::AlphaTest, false);
    device.Enable(gfx::State::Lighting, false);
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    device.Enable(gfx::State::DepthTest, true);
    device.Enable(gfx::State::DepthWrite, false);
    device.SetState(gfx::State::DepthBias, 0u);
    device.Enable(gfx::State::ColorVertex, true);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, gfx::StageState::AlphaArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(1, gfx::StageState::ColorOp, gfx::TextureOp::Disable);
    device.SetStageState(1, gfx::StageState::AlphaOp, gfx::TextureOp::Disable);
    device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
    device.SetTexture(0, textures->TextureOf(world->Pictures().Smoke));

    constexpr gfx::VertexFormat Format =
        gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;
    std::vector<CloudVertices>& cache = world->SmokeClouds().Drawn;
    for (const SmokeCloud* cloud : world->SmokeClouds().Clouds) {
        auto cached = std::find_if(cache.begin(), cache.end(),
                                   [&](const CloudVertices& c) { return c.Cloud == cloud; });
        if (cached == cache.end()) {
            cache.push_back({cloud, {}});
            cached = std::prev(cache.end());
        } else if (paused) {
            device.DrawUser(gfx::Primitive::TriangleList, Format,
                            std::span<const SmokeVertex>(cached->Vertices));
            continue;
        }
        BuildVertices(*cloud, right, up, SmokeGrey(daylight), cached->Vertices);
        if (!cached->Vertices.empty())
            device.DrawUser(gfx::Primitive::TriangleList, Format,
                            std::span<const SmokeVertex>(cached->Vertices));
    }
    device.Apply(saved);
}

void DrawSmokeClouds(const CameraView& view) {
    GameDisplay* display = FindDisplay();
    const SkySystem* sky = CurrentSky();
    if (display)
        DrawSmokeClouds(display->Device(), view, FindPause()->IsPaused(),
                        sky ? sky->Daylight() : 1);
}

void WriteSmokeCloud(TextStream& stream, const SmokeCloud& cloud) {
    stream.WriteInt(cloud.OwnerId);
    stream.WriteVector3(cloud.Origin());
    stream.WriteFloat(cloud.Elapsed());
    stream.WriteFloat(cloud.EmitterLife());
    stream.WriteFloat(cloud.FadeInTime());
}

EffectHandle ReadSmokeCloud(TextReader& reader, EffectWorld& world,
                            const SmokeOwnerLookup& lookup) {
    std::int32_t ownerId = reader.GetInt();
    Vector3 origin = reader.GetVector3();
    float elapsed = reader.GetFloat();
    float emitterLife = reader.GetFloat();
    float fadeIn = reader.GetFloat();
    EmitterOwner owner = ownerId != -1 && lookup ? lookup(ownerId) : EmitterOwner{};
    bool resolved = static_cast<bool>(owner);
    auto cloud =
        std::make_unique<SmokeCloud>(origin, std::move(owner), smoke::ClusterInterval, 1.0f,
                                     emitterLife, fadeIn, world.Surroundings().Geometry());
    cloud->OwnerId = resolved || !lookup ? ownerId : -1;
    // A damaged or hostile save may give any number: the rebuild is bounded.
    if (std::isfinite(elapsed) && elapsed > 0) {
        float until = std::min(elapsed, MaxRebuiltSeconds);
        Random& random = GameRandom();
        const std::uint32_t kept = random.State();
        random.Seed(RebuildSeed(ownerId, origin, elapsed));
        // The last step takes what is left, so that the cloud is as old as it was saved.
        for (float done = 0; done < until;) {
            float step = std::min(RebuildStep, until - done);
            cloud->Update(step);
            done += step;
        }
        random.Seed(kept);
    }
    EffectEntry& entry = world.Add(EffectType::SmokeCloud,
                                   std::make_unique<SmokeCloudEffect>(world, std::move(cloud)));
    entry.RealTime = false;
    entry.Pauses = true;
    return entry.Handle();
}

}  // namespace w9
