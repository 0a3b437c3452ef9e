#include "scene/effects/particle_records.h"

#include <cmath>
#include <memory>
#include <optional>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "scene/effects/explosion.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/thrown_explosive.h"

namespace w9 {
namespace {

// Longer than any particle lives or any trail burns: a damaged record cannot keep one for ever.
constexpr float MaxSeconds = 3600.0f;
// More particles than an emitter of any kind makes.
constexpr std::int32_t MaxParticlesLeft = 100000;

bool Finite(float value) { return std::isfinite(value) && std::fabs(value) <= 1e9f; }
bool Finite(const Vector3& v) { return Finite(v.X) && Finite(v.Y) && Finite(v.Z); }

std::optional<EmitterParts> PartsOf(int kind, EffectWorld& effects, const Vector3& at) {
    switch (static_cast<EmitterKind>(kind)) {
        case EmitterKind::FuseSmoke: return FuseSmokeParts(effects.Pictures(), at);
        case EmitterKind::ExplosionSprites: return ExplosionSpriteParts(effects.Pictures(), at);
        default: return std::nullopt;  // no emitter of the game makes smoke puffs
    }
}

std::optional<float> Float(TextReader& in, std::string_view key, float limit = 1e9f) {
    if (!in.TestKeyword(key)) return std::nullopt;
    float value = in.GetFloat();
    if (!std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
    return value;
}

std::optional<Vector3> Vector(TextReader& in, std::string_view key) {
    if (!in.TestKeyword(key)) return std::nullopt;
    Vector3 value = in.GetVector3();
    if (!Finite(value)) return std::nullopt;
    return value;
}

}  // namespace

void WriteParticleSystem(const ParticleEmitter& emitter, TextStream& out) {
    out.WriteKeyword("SystemType");
    out.WriteInt(static_cast<int>(emitter.Kind));
    out.WriteKeyword("LastID");
    out.WriteFloat(emitter.LastId);
    out.WriteKeyword("Start");
    out.WriteVector3(emitter.Start);
    out.WriteKeyword("PrevEmitter");
    out.WriteVector3(emitter.PrevEmitter);
    out.WriteKeyword("Emitter");
    out.WriteVector3(emitter.Emitter);
    out.WriteKeyword("LerpEmitter");
    out.WriteVector3(emitter.LerpEmitter);
    if (emitter.OwnerId >= 0) {
        out.WriteKeyword("Owner");
        out.WriteInt(emitter.OwnerId);
    }
    out.WriteKeyword("ParticlesLeft");
    out.WriteInt(emitter.ParticlesLeft);
    out.WriteKeyword("TimeToNewEntity");
    out.WriteFloat(emitter.TimeToNewEntity);
    out.WriteKeyword("DistRate");
    out.WriteFloat(emitter.DistRate);
    out.WriteKeyword("ParticleSize");
    out.WriteFloat(emitter.ParticleSize);
}

EffectEntry* ReadParticleSystem(EffectWorld& effects, TextReader& in) {
    if (!in.TestKeyword("SystemType")) return nullptr;
    int kind = in.GetInt();
    std::optional<float> lastId = Float(in, "LastID", 1e7f);
    std::optional<Vector3> start = Vector(in, "Start");
    std::optional<Vector3> previous = Vector(in, "PrevEmitter");
    std::optional<Vector3> emitterAt = Vector(in, "Emitter");
    std::optional<Vector3> lerp = Vector(in, "LerpEmitter");
    if (!lastId || !start || !previous || !emitterAt || !lerp) return nullptr;
    std::int32_t owner = -1;
    if (in.TestKeyword("Owner")) owner = in.GetInt();
    if (!in.TestKeyword("ParticlesLeft")) return nullptr;
    std::int32_t left = in.GetInt();
    std::optional<float> countdown = Float(in, "TimeToNewEntity", MaxSeconds);
    std::optional<float> rate = Float(in, "DistRate", MaxSeconds);
    std::optional<float> size = Float(in, "ParticleSize", 1000.0f);
    std::optional<EmitterParts> parts = PartsOf(kind, effects, *start);
    if (!countdown || !rate || !size || !parts || left < -1 || left > MaxParticlesLeft ||
        owner < -1)
        return nullptr;
    EffectHandle handle;
    ParticleEmitter& emitter =
        CreateParticleEmitter(effects, static_cast<EmitterKind>(kind), *start, left, *size, *rate,
                              std::move(parts->Template), std::move(parts->Spawn), &handle);
    emitter.LastId = *lastId;
    emitter.PrevEmitter = *previous;
    emitter.Emitter = *emitterAt;
    emitter.LerpEmitter = *lerp;
    emitter.OwnerId = owner;
    emitter.TimeToNewEntity = *countdown;
    return effects.Resolve(handle);
}

void WriteParticle(const Particle& particle, TextStream& out) {
    out.WriteKeyword("Id");
    out.WriteInt(particle.Id);
    out.WriteKeyword("SystemType");
    out.WriteInt(static_cast<int>(particle.Kind));
    out.WriteKeyword("Age");
    out.WriteFloat(particle.Age);
    out.WriteKeyword("LifeSpan");
    out.WriteFloat(particle.LifeSpan);
    out.WriteKeyword("OriginalSize");
    out.WriteFloat(particle.OriginalSize);
    out.WriteKeyword("Twist");
    out.WriteFloat(particle.Twist);
    out.WriteKeyword("Direction");
    out.WriteVector3(particle.Direction);
    out.WriteKeyword("Speed");
    out.WriteFloat(particle.Speed);
    // Where the sprite is: the record names no other place.
    out.WriteKeyword("Position");
    out.WriteVector3(particle.Billboard.Position);
}

EffectEntry* ReadParticle(EffectWorld& effects, TextReader& in) {
    if (!in.TestKeyword("Id")) return nullptr;
    std::int32_t id = in.GetInt();
    if (!in.TestKeyword("SystemType")) return nullptr;
    int kind = in.GetInt();
    std::optional<float> age = Float(in, "Age", MaxSeconds);
    std::optional<float> lifeSpan = Float(in, "LifeSpan", MaxSeconds);
    std::optional<float> size = Float(in, "OriginalSize", 1000.0f);
    std::optional<float> twist = Float(in, "Twist");
    std::optional<Vector3> direction = Vector(in, "Direction");
    std::optional<float> speed = Float(in, "Speed");
    if (!age || !lifeSpan || !size || !twist || !direction || !speed || id < 0) return nullptr;
    std::optional<Vector3> position = Vector(in, "Position");
    std::optional<EmitterParts> parts = PartsOf(kind, effects, position.value_or(Vector3{}));
    if (!parts || !position || *age < 0) return nullptr;

    auto particle = std::make_unique<Particle>();
    particle->Id = id;
    particle->Kind = static_cast<EmitterKind>(kind);
    particle->Billboard = std::move(parts->Template);
    BillboardParticle& sprite = particle->Billboard;
    sprite.Orientation = ParticleOrientation::Facing;
    sprite.Position = *position;
    sprite.Visible = false;  // both kinds are drawn by their steps
    // The picture it has come to at its age.
    if (sprite.FrameTime > 0 && !sprite.Textures.empty()) {
        int frame = static_cast<int>(*age / sprite.FrameTime);
        sprite.Frame = std::min(frame, static_cast<int>(sprite.Textures.size()) - 1);
        sprite.FrameClock = *age - static_cast<float>(sprite.Frame) * sprite.FrameTime;
    }
    // The fire fades as it ages, at twice its age over its life per second.
    if (particle->Kind == EmitterKind::ExplosionSprites && *lifeSpan > 0)
        sprite.Alpha = std::max(0.0f, 1 - *age * *age / *lifeSpan);
    particle->Age = *age;
    particle->LifeSpan = *lifeSpan;
    particle->OriginalSize = *size;
    particle->Twist = *twist;
    particle->Direction = *direction;
    particle->Speed = *speed;
    particle->Step = std::move(parts->Step);
    EffectEntry& entry = effects.Add(EffectType::Particle, std::move(particle));
    entry.RealTime = false;
    entry.Pauses = true;
    return &entry;
}

}  // namespace w9
