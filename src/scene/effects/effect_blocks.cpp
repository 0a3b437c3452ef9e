#include "scene/effects/effect_blocks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/installed.h"
#include "core/math/random.h"
#include "monster/character_passes.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/world/world_batches.h"

namespace w9 {

std::vector<TextureResource*> LoadTextureSequence(TextureCache& textures, std::string_view prefix,
                                                  std::string_view suffix, int count) {
    std::vector<TextureResource*> frames;
    frames.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        std::string name = fmt::format("{}{:04}{}", prefix, i, suffix);
        frames.push_back(textures.GetTexture(name, {}, true));
    }
    return frames;
}

Argb BillboardParticle::Colour() const {
    auto channel = [](float value) { return std::uint8_t(std::int32_t(value * 255) & 0xFF); };
    return MakeArgb(channel(Alpha), channel(Red), channel(Green), channel(Blue));
}

bool BillboardParticle::SetParameters(const BillboardParticle& source, std::uint32_t mask) {
    if (mask & SetPositionBit) Position = source.Position;
    if (mask & SetScalesBit) {
        if (source.WidthScale <= 0 || source.HeightScale <= 0) return false;
        WidthScale = source.WidthScale;
        HeightScale = source.HeightScale;
    }
    if (mask & SetSpinBit) SpinAngle = source.SpinAngle;
    return true;
}

bool BillboardParticle::StepFrames(float dt) {
    int count = int(Textures.size());
    if (count < 2) return true;
    FrameClock += dt;
    // A frame time of 0 would never let the clock fall below it.
    if (FrameTime <= 0) return true;
    while (FrameClock > FrameTime) {
        FrameClock -= FrameTime;
        if (FrameMode == ParticleFrameMode::Random) {
            Frame = RandomInt(count);
            continue;
        }
        Frame += FrameStep;
        if (Frame >= 0 && Frame < count) continue;
        switch (FrameMode) {
            case ParticleFrameMode::PingPong:
                Frame -= 2 * FrameStep;
                FrameStep = -FrameStep;
                break;
            case ParticleFrameMode::Loop: Frame = 0; break;
            case ParticleFrameMode::HoldLast: Frame = count - 1; break;
            default: return false;
        }
    }
    return true;
}

bool BillboardParticle::Update(float dt, EffectSurroundings& surroundings) {
    if (ShrinkRate > 0) {
        WidthScale -= dt * ShrinkRate;
        HeightScale -= dt * ShrinkRate;
        if (WidthScale <= 0) {
            WidthScale = 0;
            return false;
        }
        if (HeightScale <= 0) {
            HeightScale = 0;
            return false;
        }
    }
    if (FadeRate > 0) {
        Alpha -= dt * FadeRate;
        if (Alpha <= 0) {
            Alpha = 0;
            return false;
        }
    }
    if (!StepFrames(dt)) return false;
    if (SpinRate != 0) {
        SpinAngle += dt * SpinRate;
        constexpr float Pi = std::numbers::pi_v<float>;
        if (SpinAngle > Pi)
            SpinAngle = -Pi;
        else if (SpinAngle < -Pi)
            SpinAngle = Pi;
    }
    if (Visible) Queue(surroundings);
    return true;
}

void BillboardParticle::Queue(EffectSurroundings& surroundings) {
    WorldBatches* batches = surroundings.Batches();
    if (!batches || Textures.empty() || Frame < 0 || Frame >= int(Textures.size())) return;
    TextureResource* texture = Textures[Frame];
    TextureResource* first = Textures.front();
    if (!texture || !first) return;
    float width = first->Width * WidthScale;
    float height = first->Height * HeightScale;
    if (LeastWidthPerMetre > 0 && width > 0) {
        float least = Length(surroundings.CameraPosition() - Position) * LeastWidthPerMetre;
        if (width < least) {
            height *= least / width;
            width = least;
        }
    }
    // Every quad but the plain camera-facing one is pulled towards the viewer by the bias.
    BatchLook look{ColourOp, AlphaOp, Colour(), DepthBias};
    BatchLook plain{gfx::TextureOp::SelectArg1, gfx::TextureOp::SelectArg1, Colour(), DepthBias};
    ParticleOrientation orientation = Orientation;
    if (orientation == ParticleOrientation::Facing && SpinAngle != 0)
        orientation = ParticleOrientation::Angled;
    switch (orientation) {
        case ParticleOrientation::Facing:
            batches->QueueBillboardEx(texture, Position, width, height,
                                      {ColourOp, AlphaOp, Colour(), 0}, NoDepthTest);
            break;
        case ParticleOrientation::Angled: {
            AxisB.Y = SpinAngle;
            Matrix4 rotation = Matrix4::RotationX(AxisB.X);
            RotateMatrixZ(rotation, AxisB.Z);
            RotateMatrixY(rotation, AxisB.Y);
            // Laid out as the batches' turned quads are: the first corner on the right.
            batches->QueueOrientedQuadEx(texture, Position, -GetMatrixNegColumnX(rotation),
                                         GetMatrixColumnY(rotation), width, height, plain,
                                         NoDepthTest);
            break;
        }
        case ParticleOrientation::AxisFacing: {
            Vector3 across = Normalize(Cross(surroundings.CameraPosition() - Position, AxisB));
            batches->QueueOrientedQuadEx(texture, Position, across, AxisB, width, height, look,
                                         false);
            break;
        }
        case ParticleOrientation::Plane:
            batches->QueueOrientedQuadEx(texture, Position, AxisA, AxisB, width, height, plain,
                                         false);
            break;
        case ParticleOrientation::PlaneTinted:
            batches->QueueOrientedQuadEx(texture, Position, AxisA, AxisC, width, height, look,
                                         NoDepthTest);
            break;
    }
}

bool ParticleEffect::Update(float dt) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return false;
    return m_Particle.Update(dt, world->Surroundings());
}

EffectEntry& StartParticleEffect(EffectWorld& world, const BillboardParticle& particleTemplate,
                                 bool marker) {
    BillboardParticle particle = particleTemplate;
    particle.SpinAngle = 0;
    particle.Visible = true;
    particle.Frame = 0;
    particle.FrameClock = 0;
    particle.FrameStep = 1;
    auto effect = std::make_unique<ParticleEffect>(std::move(particle));
    if (marker) return world.AddMarker(EffectType::BillboardParticles, std::move(effect));
    return world.Add(EffectType::BillboardParticles, std::move(effect));
}

bool EffectTimer::Update(float dt) {
    if (IsSelectedControlled()) return true;
    m_Remaining -= dt;
    if (m_Remaining >= 0) return true;
    // The callback may end this timer (a fuse that removes its own timers): keep it alive
    // through the call.
    Callback callback = m_Callback;
    if (callback) callback();
    if (!m_Repeat) return false;
    m_Remaining = m_Delay;
    return true;
}

bool EffectTimer::FinishAtOnce() {
    if (m_Kind != TimerKind::Fuse && m_Kind != TimerKind::Delay) return false;
    Callback callback = m_Callback;
    if (callback) callback();
    return m_Kind == TimerKind::Delay;
}

EffectEntry& CreateEffectTimer(EffectWorld& world, TimerKind kind, float delay,
                               EffectTimer::Callback callback, bool realTime, bool repeat,
                               std::int32_t subject) {
    EffectEntry& entry =
        world.Add(EffectType::Timer,
                  std::make_unique<EffectTimer>(kind, delay, repeat, std::move(callback), subject));
    entry.RealTime = realTime;
    return entry;
}

EffectEntry* FindTimerFor(const EffectWorld& world, std::int32_t subject) {
    if (subject == EffectTimer::NoSubject) return nullptr;
    for (EffectHandle handle : world.Entries()) {
        EffectEntry* entry = world.Resolve(handle);
        if (!entry || entry->Type() != EffectType::Timer) continue;
        auto* timer = dynamic_cast<EffectTimer*>(&entry->Behaviour());
        if (timer && timer->Subject() == subject) return entry;
    }
    return nullptr;
}

bool TimedMarker::Update(float dt) {
    m_Remaining -= dt;
    if (m_Remaining <= 0) return false;
    constexpr float FadeTime = 1.3f;
    // The fade takes the given alpha down in proportion to the time left, whatever the steps.
    if (!(m_Flags & NoFadeFlag) && m_Total >= FadeTime && m_Remaining <= FadeTime) {
        auto alpha = std::uint32_t(float(AlphaOf(m_Given)) * m_Remaining / FadeTime);
        m_Colour = (m_Given & 0x00FFFFFFu) | (alpha << 24);
    }
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find())
        overlay->QueueText(m_X, m_Y, m_Text, m_Colour, m_FontSlot);
    return true;
}

EffectEntry& CreateTimedMarker(EffectWorld& world, int x, int y, std::string text, Argb colour,
                               int fontSlot, float time, int flags) {
    EffectEntry& entry = world.Add(
        EffectType::TimedMarker,
        std::make_unique<TimedMarker>(std::move(text), x, y, colour, fontSlot, time, flags));
    entry.RealTime = true;
    return entry;
}

}  // namespace w9
