#include "scene/effects/particle_emitter.h"

#include <cmath>

#include "core/math/matrix.h"

namespace w9 {

namespace {

// The most particles one update makes, so that a rate from a damaged save cannot stall a frame.
constexpr int MaxParticlesPerUpdate = 1000;

}  // namespace

Vector3 TurnedDirection(float yaw, float roll) {
    Matrix4 turn = Matrix4::RotationZ(roll) * Matrix4::RotationY(yaw);
    return TransformNormal({1, 0, 0}, turn);
}

bool Particle::Update(float dt) {
    Age += dt;
    Billboard.Position += Direction * (dt * Speed);
    EffectWorld* world = CurrentEffectWorld();
    if (!world || !Billboard.Update(dt, world->Surroundings())) return false;
    if (Step) Step(*this, dt);
    return true;
}

ParticleEmitter::ParticleEmitter(EffectWorld& world, EmitterKind kind, const Vector3& position,
                                 std::int32_t particlesLeft, float particleSize, float rate,
                                 BillboardParticle particleTemplate, Spawn spawn)
    : Kind(kind),
      Start(position),
      Emitter(position),
      ParticlesLeft(particlesLeft),
      DistRate(rate),
      ParticleSize(particleSize),
      Template(std::move(particleTemplate)),
      SpawnOne(std::move(spawn)),
      m_World(world) {}

bool ParticleEmitter::Update(float dt) {
    std::optional<OwnerMotion> owner;
    if (Owner) {
        owner = Owner();
        if (!owner) Owner = nullptr;  // the body has gone: the emitter goes on by time
    }
    if (owner)
        TimeToNewEntity += dt;
    else
        TimeToNewEntity -= dt;
    if (PreStep) PreStep(*this, dt);
    if (FollowStep) {
        PrevEmitter = Emitter;
        FollowStep(*this, dt);
    } else {
        Emitter = Start;
    }

    int count = 0;
    if (!owner) {
        // A rate that is not positive would never bring the countdown above 0.
        if (DistRate > 0) {
            while (TimeToNewEntity <= 0 && count < MaxParticlesPerUpdate) {
                TimeToNewEntity += DistRate;
                ++count;
            }
        }
    } else {
        float made = Length(owner->Velocity) * DistRate * TimeToNewEntity;
        count = made < MaxParticlesPerUpdate ? int(made) : MaxParticlesPerUpdate;
        if (count != 0) TimeToNewEntity = 0;
    }

    for (int i = 0; i < count; ++i) {
        LerpEmitter =
            FollowStep ? PrevEmitter + (Emitter - PrevEmitter) * (float(i) / count) : Emitter;
        if (SpawnOne) SpawnOne(*this);
        if (ParticlesLeft > 0 && --ParticlesLeft == 0) return false;
    }
    return true;
}

Particle& ParticleEmitter::CreateParticle(ParticleStep step) {
    auto particle = std::make_unique<Particle>();
    LastId += 1;
    particle->Id = std::int32_t(LastId);
    particle->Kind = Kind;
    particle->Billboard = Template;
    particle->Billboard.Orientation = ParticleOrientation::Facing;
    particle->Billboard.Position = LerpEmitter;
    particle->LifeSpan = float(Template.Textures.size()) * Template.FrameTime;
    particle->OriginalSize = ParticleSize;
    particle->Step = std::move(step);
    Particle& made = *particle;
    EffectEntry& entry = m_World.Add(EffectType::Particle, std::move(particle));
    entry.RealTime = false;
    entry.Pauses = true;
    return made;
}

ParticleEmitter& CreateParticleEmitter(EffectWorld& world, EmitterKind kind,
                                       const Vector3& position, std::int32_t particlesLeft,
                                       float particleSize, float rate,
                                       BillboardParticle particleTemplate,
                                       ParticleEmitter::Spawn spawn, EffectHandle* handle) {
    auto emitter =
        std::make_unique<ParticleEmitter>(world, kind, position, particlesLeft, particleSize, rate,
                                          std::move(particleTemplate), std::move(spawn));
    ParticleEmitter& made = *emitter;
    EffectEntry& entry = world.Add(EffectType::ParticleEmitter, std::move(emitter));
    entry.RealTime = false;
    entry.Pauses = true;
    if (handle) *handle = entry.Handle();
    return made;
}

}  // namespace w9
