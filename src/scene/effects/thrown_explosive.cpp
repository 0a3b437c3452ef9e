#include "scene/effects/thrown_explosive.h"

#include <cmath>

#include "core/math/random.h"
#include "monster/character_passes.h"
#include "render/textures/texture_resource.h"
#include "render/world/world_batches.h"
#include "scene/effects/smoke_clouds.h"

namespace w9 {

namespace {

constexpr float AlarmInterval = 0.2f;
constexpr float AirBurstDelay = 0.17f;
constexpr float FuseSmokeSize = 0.0015f;
constexpr float FuseSmokeRate = 3.8f;  // particles per metre travelled
constexpr float TwistRate = 0.05235988f;

bool HasSecondDelay(ExplosiveType type) {
    switch (type) {
        case ExplosiveType::StdDefense:
        case ExplosiveType::StdOffensive:
        case ExplosiveType::Flash:
        case ExplosiveType::HighExplosive:
        case ExplosiveType::AirBurst: return true;
        default: return false;
    }
}

void StepFuseSmoke(Particle& p, float dt) {
    float a = p.Age;
    BillboardParticle& b = p.Billboard;
    b.Alpha = std::max(0.0f, std::fabs(a - 0.1f) * 10 * (1 - a / p.LifeSpan) * 0.2f);
    b.WidthScale = b.HeightScale = p.OriginalSize;
    float s1 = p.Id % 2 == 0 ? 1.0f : -1.0f;
    float s2 = float(p.Id % 3);
    if (p.LifeSpan > 0.5f)
        p.Twist += dt * (1 - (a - 0.5f) / (p.LifeSpan - 0.5f)) * s1 * s2 * TwistRate;
    EffectWorld* world = CurrentEffectWorld();
    if (!world || b.Frame < 0 || b.Frame >= int(b.Textures.size()) || !b.Textures[b.Frame]) return;
    WorldBatches* batches = world->Surroundings().Batches();
    if (!batches) return;
    TextureResource* frame = b.Textures[b.Frame];
    Matrix4 view = world->Surroundings().CameraView();
    Vector3 right = view.Column(0), up = view.Column(1);
    float c = std::cos(p.Twist), s = std::sin(p.Twist);
    BatchLook look{gfx::TextureOp::Modulate, gfx::TextureOp::Modulate, b.Colour()};
    batches->QueueOrientedQuadEx(frame, b.Position, right * c + up * s, up * c - right * s,
                                 frame->Width * b.WidthScale, frame->Height * b.HeightScale, look,
                                 false);
}

BillboardParticle FuseSmokeTemplate(const EffectPictures& pictures, const Vector3& at, float width,
                                    float height) {
    BillboardParticle smokeTemplate;
    smokeTemplate.Position = at;
    smokeTemplate.Textures = pictures.Explosion;
    smokeTemplate.FrameTime = 0.06f;
    smokeTemplate.Red = smokeTemplate.Green = smokeTemplate.Blue = 0.57f;
    smokeTemplate.WidthScale = width;
    smokeTemplate.HeightScale = height;
    smokeTemplate.Visible = false;  // drawn by its step, turned by its twist
    return smokeTemplate;
}

void SpawnFuseSmoke(ParticleEmitter& e) {
    Particle& p = e.CreateParticle(StepFuseSmoke);
    p.Billboard.Visible = false;
    p.Direction = TurnedDirection(RandomUnit() * 6.2831855f, RandomUnit() * 1.5707964f);
    p.Speed = RandomUnit() * 0.4f;
}

}  // namespace

void LiveExplosive::Arm(EffectWorld& world) {
    if (IsSelectedControlled() && m_Carrier.ThrownByLocalSide()) {
        m_Armed = true;
        return;
    }
    if (m_Armed) return;
    EffectSurroundings& surroundings = world.Surroundings();
    if (surroundings.DecidesOutcomes()) {
        float fuse = 0;
        if (m_Values.FuseMin > 0) {
            fuse = m_Values.FuseMin + RandomUnit() * (m_Values.FuseMax - m_Values.FuseMin);
            m_FuseTimer = CreateEffectTimer(
                              world, TimerKind::Fuse, fuse, [this] { FuseRunsOut(); }, false, false,
                              m_Carrier.ObjectId())
                              .Handle();
        } else {
            m_FuseBurnt = true;
        }
        if (m_Values.DelayMin >= 0 && HasSecondDelay(m_Values.Type)) {
            float delay =
                fuse + m_Values.DelayMin + RandomUnit() * (m_Values.DelayMax - m_Values.DelayMin);
            m_DelayTimer = CreateEffectTimer(
                               world, TimerKind::Delay, delay, [this] { DelayRunsOut(); }, false,
                               false, m_Carrier.ObjectId())
                               .Handle();
        }
    }
    m_AlarmTimer = CreateEffectTimer(
                       world, TimerKind::Alarm, AlarmInterval,
                       [this] { m_Carrier.AlertWatchers(); }, false, true, m_Carrier.ObjectId())
                       .Handle();
    m_Armed = true;

    switch (m_Values.Type) {
        case ExplosiveType::Smoke:
        case ExplosiveType::LaunchedSmoke: {
            ExplosiveCarrier* carrier = &m_Carrier;
            // The cloud may outlive the grenade: it asks for it through the effect, which this
            // state forgets at release.
            m_Smoke = StartSmokeCloud(
                world, m_Carrier.Motion().Position,
                [carrier] { return std::optional(carrier->Motion()); }, m_Carrier.ObjectId(),
                m_Values.SmokeDuration);
            break;
        }
        case ExplosiveType::AirBurst:
        case ExplosiveType::Rpg:
            StartFuseSmoke(world);
            m_Carrier.StartFlightSound();
            m_FlightSound = true;
            break;
        default: break;
    }
}

void LiveExplosive::FuseRunsOut() {
    m_FuseTimer = {};
    m_FuseBurnt = true;
}

void LiveExplosive::DelayRunsOut() {
    m_DelayTimer = {};
    m_Carrier.GoOff();
}

void LiveExplosive::Restore(EffectWorld& world) {
    m_Armed = true;
    m_FuseBurnt = true;
    for (EffectHandle handle : world.Entries()) {
        auto* timer = world.ResolveAs<EffectTimer>(handle);
        if (!timer || timer->Subject() != m_Carrier.ObjectId() || timer->HasCallback()) continue;
        switch (timer->Kind()) {
            case TimerKind::Fuse:
                m_FuseTimer = handle;
                m_FuseBurnt = false;
                timer->SetCallback([this] { FuseRunsOut(); });
                break;
            case TimerKind::Delay:
                m_DelayTimer = handle;
                timer->SetCallback([this] { DelayRunsOut(); });
                break;
            case TimerKind::Alarm:
                m_AlarmTimer = handle;
                timer->SetCallback([this] { m_Carrier.AlertWatchers(); });
                break;
            default: break;
        }
    }
    // The trail and the cloud of the explosive follow its object again.
    for (EffectHandle handle : world.Entries()) {
        auto* trail = world.ResolveAs<ParticleEmitter>(handle);
        if (!trail || trail->Kind != EmitterKind::FuseSmoke || trail->Owner ||
            trail->OwnerId != m_Carrier.ObjectId())
            continue;
        FollowWithTrail(*trail);
        m_SmokeTrail = handle;
    }
    for (EffectHandle handle : world.Entries()) {
        auto* smoke = world.ResolveAs<SmokeCloudEffect>(handle);
        if (!smoke || smoke->Cloud().OwnerId != m_Carrier.ObjectId() || smoke->Cloud().HasOwner())
            continue;
        ExplosiveCarrier* carrier = &m_Carrier;
        smoke->Cloud().SetOwner([carrier] { return std::optional(carrier->Motion()); });
        m_Smoke = handle;
    }
}

void LiveExplosive::StartFuseSmoke(EffectWorld& world) {
    Vector3 at = m_Carrier.Motion().Position;
    // Each side grows by a whole factor of 2 to 5, as the blast's sprites do: a trail that can
    // shrink to nothing would not be seen at all.
    float width = FuseSmokeSize * float(2 + RandomInt(4));
    float height = FuseSmokeSize * float(2 + RandomInt(4));
    ParticleEmitter& emitter = CreateParticleEmitter(
        world, EmitterKind::FuseSmoke, at, -1, FuseSmokeSize, FuseSmokeRate,
        FuseSmokeTemplate(world.Pictures(), at, width, height), SpawnFuseSmoke, &m_SmokeTrail);
    FollowWithTrail(emitter);
}

void LiveExplosive::FollowWithTrail(ParticleEmitter& emitter) {
    ExplosiveCarrier* carrier = &m_Carrier;
    LiveExplosive* live = this;
    emitter.Owner = [carrier] { return std::optional(carrier->Motion()); };
    emitter.OwnerId = m_Carrier.ObjectId();
    emitter.FollowStep = [carrier, live](ParticleEmitter& e, float) {
        e.Emitter = carrier->Motion().Position;
        if (live->m_FlightSound) carrier->MoveFlightSound();
    };
}

EmitterParts FuseSmokeParts(const EffectPictures& pictures, const Vector3& at) {
    float side = FuseSmokeSize * RebuiltSpriteFactor;
    return {FuseSmokeTemplate(pictures, at, side, side), SpawnFuseSmoke, StepFuseSmoke};
}

bool LiveExplosive::HandleContact(const Vector3& contact) {
    EffectWorld* world = CurrentEffectWorld();
    if (world && !world->Surroundings().DecidesOutcomes()) return true;
    switch (m_Values.Type) {
        case ExplosiveType::StdDefense:
        case ExplosiveType::StdOffensive:
        case ExplosiveType::Flash:
        case ExplosiveType::HighExplosive:
            if (!m_FuseBurnt) return true;
            m_Carrier.GoOff();
            return false;
        case ExplosiveType::AirBurst:
            if (m_Bounced) return true;
            m_Carrier.SetVelocity(contact * 15.0f);
            // Without a second delay there is no timer to shorten.
            if (world) {
                if (auto* timer = world->ResolveAs<EffectTimer>(m_DelayTimer))
                    timer->SetRemaining(AirBurstDelay);
            }
            m_Bounced = true;
            if (m_FlightSound) m_Carrier.StopFlightSound();
            m_FlightSound = false;
            return true;
        case ExplosiveType::Rpg:
            if (m_FlightSound) m_Carrier.StopFlightSound();
            m_FlightSound = false;
            m_Carrier.GoOff();
            return false;
        default: return true;
    }
}

void LiveExplosive::Release() {
    if (EffectWorld* world = CurrentEffectWorld()) {
        world->Remove(m_FuseTimer);
        world->Remove(m_DelayTimer);
        world->Remove(m_AlarmTimer);
        world->Remove(m_SmokeTrail);
        if (auto* smoke = world->ResolveAs<SmokeCloudEffect>(m_Smoke)) smoke->Cloud().ForgetOwner();
    }
    m_Smoke = {};
    m_FuseTimer = m_DelayTimer = m_AlarmTimer = m_SmokeTrail = {};
    if (m_FlightSound) m_Carrier.StopFlightSound();
    m_FlightSound = false;
}

}  // namespace w9
