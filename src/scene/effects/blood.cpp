#include "scene/effects/blood.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/random.h"
#include "level/geometry/collision_triangle.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "render/textures/texture_cache.h"
#include "render/world/world_batches.h"
#include "scene/effects/effect_pictures.h"

namespace w9 {

namespace {

constexpr float DropLife = 2.4f;
constexpr float DropFrameRate = 6.0f;
constexpr float StainFramesPerSecond = 6.0f;
// Landing traces find floors, walls, fences and panes.
constexpr std::uint32_t LandingMask = trace_mask::SolidClasses | trace_mask::Unread16;

}  // namespace

BloodSpray PlanBloodSpray(float amount, float maxHealth, const Vector3& direction) {
    BloodSpray spray;
    if (!(amount > 0)) return spray;
    float quarter = maxHealth * 0.25f;
    if (amount <= quarter) {
        spray.Direction = -direction;
        spray.Spread = 1.0f;
        spray.Speed = amount * 12 / quarter + 2;
    } else {
        spray.Direction = direction;
        spray.Speed = 15.0f;
        spray.Spread = maxHealth * 0.125f / amount;
    }
    if (spray.Direction.Y < 0) spray.Direction.Y = 0;
    int r = RandomInt(3);
    int n = 0;
    while (amount >= 5.0f && n < r + 1) {
        ++n;
        amount -= 5.0f;
    }
    spray.Drops = n + 1;
    return spray;
}

void SpawnBlood(EffectWorld& world, float amount, const Vector3& hitPoint, const Vector3& direction,
                float maxHealth, float exitDistance) {
    if (!(amount > 0) || !(maxHealth > 0)) return;
    Vector3 start = exitDistance >= 0 ? hitPoint + direction * exitDistance : hitPoint;
    BloodSpray spray = PlanBloodSpray(amount, maxHealth, direction);
    for (int i = 0; i < spray.Drops; ++i) {
        auto drop = std::make_unique<BloodDrop>(world, DropFrameRate, DropLife, start,
                                                spray.Direction, spray.Speed, spray.Spread);
        if (drop->Failed()) continue;
        EffectEntry& entry = world.Add(EffectType::BloodDrop, std::move(drop));
        entry.Pauses = true;
        entry.RealTime = false;
    }
}

BloodDrop::BloodDrop(EffectWorld& world, float frameRate, float life, const Vector3& start,
                     const Vector3& direction, float speed, float spread)
    : m_Frames(world.Pictures().BloodDrop),
      m_FrameRate(frameRate),
      m_Life(life),
      m_Scale(0.0018f * speed * 0.2f),
      m_Alpha(std::min(1.0f, speed * 0.05f)),
      m_Body(start, {}, 0.5f) {
    Vector3 flight = Normalize(direction);
    flight.X += (2 * RandomUnit() - 1) * spread;
    flight.Y += (2 * RandomUnit() - 1) * spread;
    flight.Z += (2 * RandomUnit() - 1) * spread;
    float width = 16, height = 16;
    if (!m_Frames.empty() && m_Frames.front()) {
        width = m_Frames.front()->Width;
        height = m_Frames.front()->Height;
    }
    Vector3 half{width * m_Scale * 0.5f, height * m_Scale * 0.5f, height * m_Scale * 0.5f};
    m_Body = EffectBody(start, half, 0.5f);
    m_Body.ApplyHit(flight, speed * 0.003f);

    // The landing is found along the way the drop will fall over its life: a straight look
    // ahead would miss the floor under a drop sprayed level and lose most of the blood.
    const LevelGeometry* geometry = world.Surroundings().Geometry();
    TraceResult landing;
    if (!geometry || !m_Body.PredictLanding(*geometry, LandingMask, life, landing)) {
        m_Failed = true;
        return;
    }
    m_HasLanding = true;
    m_LandingPoint = landing.Point;
    m_LandingNormal = landing.Normal;
    m_LandingTriangle = landing.Triangle;
    // Near means across the ground: the fall from the wound to the floor does not count.
    Vector3 across = m_LandingPoint - m_Body.Position();
    across.Y = 0;
    m_Failed = Length(across) > 2.0f || (m_LandingTriangle && m_LandingTriangle->Switch != -1);
}

bool BloodDrop::Update(float dt) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return false;
    EffectSurroundings& surroundings = world->Surroundings();
    if (!surroundings.GamePaused()) m_Body.Simulate(dt, surroundings.Geometry());
    // A drop fades in real time, also while the game stands.
    float real = surroundings.RealFrameTime();
    m_Life -= real;
    if (m_Life <= 0) return false;
    m_Alpha -= real * m_Alpha / m_Life;
    if (m_Alpha <= 0) return false;
    if (m_Frame < int(m_Frames.size()) - 1) {
        m_FrameTimer += dt;
        if (m_FrameTimer > 1 / m_FrameRate) {
            ++m_Frame;
            m_FrameTimer = 0;
        }
    }
    if (WorldBatches* batches = surroundings.Batches();
        batches && m_Frame < int(m_Frames.size()) && m_Frames[m_Frame]) {
        TextureResource* frame = m_Frames[m_Frame];
        auto alpha = std::uint32_t(m_Alpha * 255);
        BatchLook look{gfx::TextureOp::SelectArg1, gfx::TextureOp::Modulate,
                       (alpha << 24) | 0x00FFFFFFu};
        batches->QueueBillboardEx(frame, m_Body.Position(), frame->Width * m_Scale,
                                  frame->Height * m_Scale, look, false);
    }
    return true;
}

void BloodDrop::Leave(bool finalTeardown) {
    EffectWorld* world = CurrentEffectWorld();
    if (finalTeardown || !world || !m_HasLanding) return;
    EffectSurroundings& surroundings = world->Surroundings();
    TextureCache* textures = surroundings.Textures();
    if (!surroundings.Geometry()) return;

    Vector3 point = m_LandingPoint + m_LandingNormal * 0.02f;
    int variant = RandomInt(2);
    float size = m_Scale * 0.4f;
    const Vector3& n = m_LandingNormal;
    Vector3 axisU, axisV;
    std::string prefix;
    if (n.Y > 0.5f) {
        prefix = variant == 1 ? "Blood_Spot_1_" : "Blood_Spot_2_";
        float rotation = RandomUnit() * 6.2831855f;
        BuildSurfaceAxes(axisU, axisV, n);
        float c = std::cos(rotation), s = std::sin(rotation);
        Vector3 u = axisU * c + axisV * s;
        axisV = axisV * c - axisU * s;
        axisU = u;
    } else {
        prefix = variant == 1 ? "Blood_Wall_1_" : "Blood_Wall_2_";
        Vector3 up = Normalize({-n.X * n.Y, n.X * n.X + n.Z * n.Z, -n.Y * n.Z});
        point -= up * (size * 16);
        axisV = up;
        axisU = Normalize(Cross(up, n));
    }
    std::vector<TextureResource*> frames;
    if (textures) {
        for (int i = 0; i < BloodStainFrames; ++i)
            frames.push_back(
                textures->GetTexture(fmt::format("bmp\\FX\\Blood\\{}{}.tga", prefix, i), {}, true));
    }
    float quadSize = 2 * RandomUnit() * size;
    EffectEntry& entry =
        world->Add(EffectType::BillboardParticles,
                   std::make_unique<BloodStain>(std::move(frames), point, axisU, axisV, quadSize,
                                                m_LandingTriangle));
    entry.RealTime = true;
    entry.Pauses = true;
}

bool BloodStain::Update(float dt) {
    m_Clock += dt;
    while (m_Clock > 1 / StainFramesPerSecond) {
        m_Clock -= 1 / StainFramesPerSecond;
        if (++m_Frame >= int(m_Frames.size())) return false;
    }
    EffectWorld* world = CurrentEffectWorld();
    WorldBatches* batches = world ? world->Surroundings().Batches() : nullptr;
    if (batches && m_Frame < int(m_Frames.size()) && m_Frames[m_Frame]) {
        TextureResource* frame = m_Frames[m_Frame];
        batches->QueueOrientedQuad(frame, m_Position, m_AxisU, m_AxisV, frame->Width * m_Size,
                                   frame->Height * m_Size, false);
    }
    return true;
}

void BloodStain::Leave(bool finalTeardown) {
    EffectWorld* world = CurrentEffectWorld();
    if (finalTeardown || !world || m_Frames.empty()) return;
    world->Decals().AddStain(world->Surroundings().Textures(), std::int32_t(DecalKind::Stain),
                             Decal::Permanent, m_Size, m_Triangle, m_Position, m_AxisU, m_AxisV, {},
                             m_Frames.back());
}

}  // namespace w9
