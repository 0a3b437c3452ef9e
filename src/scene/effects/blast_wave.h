// The blast wave of an explosion: a sphere that grows from the blast at 15 metres per second up
// to the explosive's wave radius. Whatever its shell passes in a frame (characters, objects,
// items on the ground, loose bodies, panes, lamps) is hit once by this wave, with its force.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "core/math/vector.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class TextReader;
class TextStream;

// One thing a wave can reach. Characters, level objects and lamps are hit only where outcomes
// are decided (and sent to the other peers); the rest on every peer.
struct BlastTarget {
    enum class Kind : std::uint8_t {
        Character,
        LevelObject,
        Lamp,
        ThirdListObject,
        Pane,
        GroundObject,
        LooseBody
    };
    Kind What = Kind::GroundObject;
    std::int64_t Key = 0;  // unique among the targets of its kind
    Vector3 Position;
};

class ExplosionWave;

// What the wave asks of the level around it.
class BlastSite {
public:
    virtual ~BlastSite() = default;
    virtual void CollectTargets(std::vector<BlastTarget>& /*targets*/) {}
    // Nothing blocks the way from the centre to the target.
    virtual bool Reachable(const Vector3& /*centre*/, const BlastTarget& /*target*/) {
        return true;
    }
    // The target takes the wave; distance is its distance from the centre.
    virtual void Hit(const BlastTarget& /*target*/, const ExplosionWave& /*wave*/,
                     float /*distance*/) {}
    // The camera shakes once for each wave id.
    virtual void ShakeCamera(const Vector3& /*centre*/, float /*amplitude*/, float /*duration*/,
                             std::int32_t /*waveId*/) {}
};

class ExplosionWave final : public Effect {
public:
    static constexpr float Speed = 15.0f;  // metres per second

    // Within this distance the wave sets off an explosive lying on the ground.
    static constexpr float SetOffDistance = 4.0f;

    // A wave without reach or without an item type ends at its first step.
    ExplosionWave(BlastSite& site, const Vector3& centre, float maxRadius, float force,
                  std::int32_t itemType, std::int32_t master)
        : Centre(centre),
          MaxRadius(maxRadius),
          Force(force),
          ItemType(itemType),
          Master(master),
          m_Site(site) {}
    bool Update(float dt) override;
    // The whole wave at once, on every peer, without shaking the camera.
    void ApplyAtOnce();
    bool FinishAtOnce() override {
        ApplyAtOnce();
        return false;
    }

    void Write(TextStream& stream) const;
    static std::unique_ptr<ExplosionWave> Read(TextReader& reader, BlastSite& site, float maxRadius,
                                               float force);

    std::int32_t Id = -1;
    Vector3 Centre;
    float Radius = 0;
    float LastRadius = 0;
    float MaxRadius;
    float Force;
    std::int32_t ItemType;
    std::int32_t Master;  // who threw or placed it; -1 none
    // Set while the whole wave is applied at once (the world settled in one go).
    bool AtOnce = false;

private:
    void HitShell(float from, float to, bool decides);

    BlastSite& m_Site;
    std::set<std::pair<int, std::int64_t>> m_Hit;  // kind and key of every target hit
    bool m_Shaken = false;
};

EffectHandle StartExplosionWave(EffectWorld& world, BlastSite& site, const Vector3& centre,
                                float maxRadius, float force, std::int32_t itemType,
                                std::int32_t master);

}  // namespace w9
