// Particle emitters: an effect that makes particles over time, or over the distance its owner
// travels; each particle is an effect of its own that carries a copy of the emitter's billboard
// template, flies along a direction, ages and runs the step of whoever made it. The emitter draws
// nothing itself. Its kind is stored so that a loaded game can rebuild the template.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/math/vector.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/effect_world.h"

namespace w9 {

// Stored values.
enum class EmitterKind : std::int32_t {
    FuseSmoke = 1,         // the smoke trail of a burning fuse
    SmokePuffs = 2,        // the puffs of a smoke cloud
    ExplosionSprites = 3,  // the fire of an explosion
};

// Where the body an emitter follows is and how fast it moves; none once it has gone.
struct OwnerMotion {
    Vector3 Position;
    Vector3 Velocity;
};
using EmitterOwner = std::function<std::optional<OwnerMotion>()>;

class Particle;
class ParticleEmitter;

using ParticleStep = std::function<void(Particle&, float)>;

class Particle final : public Effect {
public:
    bool Update(float dt) override;

    std::int32_t Id = 0;  // 0, 1, 2 ... per emitter
    EmitterKind Kind = EmitterKind::ExplosionSprites;
    BillboardParticle Billboard;
    float Age = 0;
    float LifeSpan = 0;  // the template's frames x frame time
    float OriginalSize = 0;
    float Twist = 0;  // spin kept by the makers' steps
    Vector3 Direction;
    float Speed = 0;
    ParticleStep Step;
};

class ParticleEmitter final : public Effect {
public:
    using Spawn = std::function<void(ParticleEmitter&)>;
    using Follow = std::function<void(ParticleEmitter&, float)>;

    ParticleEmitter(EffectWorld& world, EmitterKind kind, const Vector3& position,
                    std::int32_t particlesLeft, float particleSize, float rate,
                    BillboardParticle particleTemplate, Spawn spawn);
    bool Update(float dt) override;

    // Makes one particle at the birth position; the particle is returned for its maker to aim.
    Particle& CreateParticle(ParticleStep step);

    EmitterKind Kind;
    float LastId = -1;
    Vector3 Start;
    Vector3 PrevEmitter;
    Vector3 Emitter;
    Vector3 LerpEmitter;  // birth position of the particle being made
    // The body whose travel drives the emission; forgotten once it has gone.
    EmitterOwner Owner;
    std::int32_t OwnerId = -1;   // the ground object of that body, for saves; -1 for none
    std::int32_t ParticlesLeft;  // -1 and 0 mean no limit
    float TimeToNewEntity = 0;   // without owner: seconds to the next; with: travel time unspent
    float DistRate;              // without owner: seconds between particles; with: per metre
    float ParticleSize;
    BillboardParticle Template;
    Follow FollowStep;
    Follow PreStep;
    Spawn SpawnOne;

private:
    EffectWorld& m_World;
};

// What the emitters of one kind make: the picture their particles start from, how one is made
// and how it changes. A loaded game rebuilds its emitters and particles from these.
struct EmitterParts {
    BillboardParticle Template;
    ParticleEmitter::Spawn Spawn;
    ParticleStep Step;
};

// The sides of a sprite grow by a whole factor of 2 to 5 drawn when its emitter starts; a
// rebuilt emitter takes the mean, so that a load draws nothing from the game's generator.
inline constexpr float RebuiltSpriteFactor = 3.5f;

// Registers the emitter (game time, pauses) and returns it.
ParticleEmitter& CreateParticleEmitter(EffectWorld& world, EmitterKind kind,
                                       const Vector3& position, std::int32_t particlesLeft,
                                       float particleSize, float rate,
                                       BillboardParticle particleTemplate,
                                       ParticleEmitter::Spawn spawn,
                                       EffectHandle* handle = nullptr);

// The direction (1, 0, 0) turned by a yaw about y and then a roll about z.
Vector3 TurnedDirection(float yaw, float roll);

}  // namespace w9
