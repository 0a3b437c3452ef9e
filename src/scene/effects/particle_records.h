// The particle emitters and particles of a save's world effects: each is rebuilt from the parts
// of its kind (the fire of an explosion, the smoke trail of a burning fuse), and an emitter that
// follows a ground object keeps that object's id for the explosive that owns it to take it back.
#pragma once

namespace w9 {

class EffectEntry;
class EffectWorld;
class Particle;
class ParticleEmitter;
class TextReader;
class TextStream;

void WriteParticleSystem(const ParticleEmitter& emitter, TextStream& out);
// The new emitter's entry, or null for a damaged record.
EffectEntry* ReadParticleSystem(EffectWorld& effects, TextReader& in);

void WriteParticle(const Particle& particle, TextStream& out);
// The new particle's entry, or null for a damaged record.
EffectEntry* ReadParticle(EffectWorld& effects, TextReader& in);

}  // namespace w9
