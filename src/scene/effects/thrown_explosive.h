// A live grenade or launcher shell. Arming it starts its fuse and blast timers, an alarm that
// lets those who see it notice it, and for some kinds a smoke cloud or a smoke trail; a contact
// may set it off. The live state belongs to the object that carries the explosive: when that
// goes, its timers, trail and sound go with it.
#pragma once

#include <cstdint>
#include <optional>

#include "scene/effects/effect_world.h"
#include "scene/effects/explosion.h"
#include "scene/effects/particle_emitter.h"

namespace w9 {

// What a live explosive asks of the object lying in the level that carries it.
class ExplosiveCarrier {
public:
    virtual ~ExplosiveCarrier() = default;
    virtual std::int32_t ObjectId() const = 0;
    virtual OwnerMotion Motion() const = 0;
    virtual void SetVelocity(const Vector3& /*velocity*/) {}
    // Thrown by nobody or by one of the player's side.
    virtual bool ThrownByLocalSide() const { return true; }
    // Hands the object to the explosion.
    virtual void GoOff() = 0;
    // The members of the player's side who see the object notice it.
    virtual void AlertWatchers() {}
    // The looping sound of a rocket in flight, which follows the object until it is stopped.
    virtual void StartFlightSound() {}
    virtual void MoveFlightSound() {}
    virtual void StopFlightSound() {}
};

// The parts of a rebuilt smoke trail of a burning fuse.
EmitterParts FuseSmokeParts(const EffectPictures& pictures, const Vector3& at);

class LiveExplosive {
public:
    LiveExplosive(ExplosiveCarrier& carrier, ExplosiveValues values)
        : m_Carrier(carrier), m_Values(std::move(values)) {}
    ~LiveExplosive() { Release(); }
    LiveExplosive(const LiveExplosive&) = delete;
    LiveExplosive& operator=(const LiveExplosive&) = delete;

    // Arms the explosive once; arming it again only renews its contact handling.
    void Arm(EffectWorld& world);
    // An explosive of a loaded game takes back the timers of the effect world that were made for
    // its object: it is armed, and its fuse has burnt unless a fuse timer is left.
    void Restore(EffectWorld& world);
    // A bounce: whether the object lives on.
    bool HandleContact(const Vector3& contact);
    // Ends every effect of the explosive: timers, smoke trail, flight sound.
    void Release();

    bool Armed() const { return m_Armed; }
    bool FuseBurnt() const { return m_FuseBurnt; }
    // A blast close by burns the fuse through: the next contact sets the explosive off.
    void BurnFuse() { m_FuseBurnt = true; }
    bool Bounced() const { return m_Bounced; }
    EffectHandle FuseTimer() const { return m_FuseTimer; }
    EffectHandle DelayTimer() const { return m_DelayTimer; }
    EffectHandle AlarmTimer() const { return m_AlarmTimer; }
    EffectHandle SmokeTrail() const { return m_SmokeTrail; }
    EffectHandle Smoke() const { return m_Smoke; }

private:
    void StartFuseSmoke(EffectWorld& world);
    // The trail follows this explosive's object.
    void FollowWithTrail(ParticleEmitter& emitter);
    void FuseRunsOut();
    void DelayRunsOut();

    ExplosiveCarrier& m_Carrier;
    ExplosiveValues m_Values;
    EffectHandle m_FuseTimer, m_DelayTimer, m_AlarmTimer, m_SmokeTrail, m_Smoke;
    bool m_FlightSound = false;
    bool m_Bounced = false;
    bool m_FuseBurnt = false;
    bool m_Armed = false;
};

}  // namespace w9
