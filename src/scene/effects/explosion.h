// Explosions. An explosive lying in the level (a thrown grenade, a launcher shell, a mine) goes
// off as one ExplosionRecord: the deciding peer builds it, applies it and sends it, and every
// other peer applies the same record with the same seed. Applying it plays the blast sound,
// throws the fire sprites, lights a short flash, fires the fragments and starts the blast wave;
// a flash grenade stuns the characters around it instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/math/vector.h"
#include "items/item.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/particle_emitter.h"

namespace w9 {

// What a blast reads of its explosive: a grenade's record, or a mine's blast values.
struct ExplosiveValues {
    ExplosiveType Type = ExplosiveType::StdDefense;
    std::string Sound;
    std::int32_t Fragments = 0;
    float WaveRadius = 0;  // also the stun radius of a flash grenade
    float WaveForce = 0;
    float SmokeDuration = 0;
    float FuseMin = 0, FuseMax = 0;
    float DelayMin = -1, DelayMax = -1;  // a negative minimum: no second delay
    float FragmentForce = 1;             // the weapon's force value; 1 for mines
    float FragmentRange = 30;            // how far a fragment flies
};

struct FragmentHit {
    std::uint8_t Fragment = 0;
    std::int32_t Character = -1;
    std::int32_t BodyPart = 0;
};

struct ExplosionRecord {
    std::int32_t ObjectId = -1;
    Vector3 Position;
    std::int32_t Seed = 0;
    std::int32_t ExplosionId = -1;
    std::vector<FragmentHit> Hits;
};

// The kind-34 message: 25 + 6 bytes per recorded hit.
std::vector<std::byte> PackExplosionRecord(const ExplosionRecord& record);
// None when the payload is shorter than its hit count asks; hits of characters or body parts
// that `known` does not accept are dropped.
std::optional<ExplosionRecord> UnpackExplosionRecord(
    std::span<const std::byte> payload,
    const std::function<bool(std::int32_t character, std::int32_t part)>& known);

// What an explosion asks of the level and its characters.
class ExplosionSite {
public:
    virtual ~ExplosionSite() = default;
    // The exploding object's values and whether it is still there to blow up.
    virtual std::optional<ExplosiveValues> Explosive(std::int32_t /*objectId*/) { return {}; }
    // Pick-ups cancelled, the item out of its holder's hands, quest events; the point where the
    // blast happens (a holder's hand), which may move it.
    virtual Vector3 PrepareBlast(std::int32_t /*objectId*/, const Vector3& position) {
        return position;
    }
    // The object is no longer drawn and its item is gone.
    virtual void RemoveExplosive(std::int32_t /*objectId*/) {}
    // Before the fragments of a blast decided here are traced: the bodies they may hit take
    // their current poses.
    virtual void PoseBodiesForFragments() {}
    // The level and bodies along a fragment's way: the character hit and its body part, or
    // none, and how far the fragment flies.
    virtual std::optional<FragmentHit> TraceFragment(const Vector3& /*start*/,
                                                     const Vector3& /*end*/, float& distance) {
        distance = 0;
        return std::nullopt;
    }
    // Fires a fragment as a projectile of the object's owner.
    virtual void FireFragment(const Vector3& /*start*/, const Vector3& /*end*/, float /*force*/,
                              const std::optional<FragmentHit>& /*hit*/,
                              std::int32_t /*networkId*/) {}
    // A flash grenade dazzles and deafens those around it.
    virtual void Stun(const Vector3& /*point*/, float /*radius*/) {}
    // The blast wave of the explosive's item type, of its radius and force.
    virtual void StartWave(const Vector3& /*centre*/, std::int32_t /*objectId*/,
                           std::int32_t /*waveId*/, float /*radius*/, float /*force*/) {}
    virtual void SendExplosion(const ExplosionRecord& /*record*/) {}
};

// The one way an explosive goes off (nothing on a network client or during playback).
void Explode(EffectWorld& world, ExplosionSite& site, std::int32_t objectId,
             const Vector3& position);
// Applies a record here; a record whose object has gone leaves only its fire and flash.
void ApplyExplosion(EffectWorld& world, ExplosionSite& site, ExplosionRecord& record);

// The short light of a blast: full range for the first half of its second, then shrinking.
class ExplosionFlash final : public Effect {
public:
    ExplosionFlash(const Vector3& position, float range) : m_Position(position), m_Range(range) {}
    bool Update(float dt) override;
    void Leave(bool finalTeardown) override;
    float Range() const;
    const Vector3& Position() const { return m_Position; }

private:
    Vector3 m_Position;
    float m_Range;
    float m_TimeLeft = 1.0f;
    float m_Total = 1.0f;
    std::int32_t m_Light = -1;
};

// The billboard of the fire sprites: 20 frames of 0.05 s, a base size per texel, width and
// height each grown by 2 to 5 times at random.
BillboardParticle BuildExplosionSpriteTemplate(const EffectPictures& pictures,
                                               const Vector3& position, float size);
// The sprite emitter of a blast: 20 sprites, one every 0.015 s.
void StartExplosionSprites(EffectWorld& world, const Vector3& position);
// The parts of a rebuilt emitter of the fire sprites.
EmitterParts ExplosionSpriteParts(const EffectPictures& pictures, const Vector3& position);

// A fragment's direction: level-ish, 0.15 to 0.65 upwards.
Vector3 FragmentDirection();

}  // namespace w9
