// The smoke of a smoke grenade: a small gas simulation of up to 600 clusters fed by up to five
// emitters. Clusters rise while warm, are slowed by drag, pushed outwards by a diffusion field,
// stopped by the level's walls, and grow and thin out over about a minute. The cloud keeps the
// spheres of its thick parts, which block the characters' sight.
//
// Times inside the simulation are scaled: the cloud's effect passes 4.5 x the game step.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "scene/effects/particle_emitter.h"

namespace w9 {

class LevelGeometry;

namespace smoke {
inline constexpr float ParticleSize = 0.12f;  // half size of a drawn particle
inline constexpr float ClusterSize = 0.38f;   // starting size of a cluster
inline constexpr float ClusterInterval = 1.02f;
inline constexpr float ClusterSpeed = 0.5f;
inline constexpr float DiffuseCoeff = 0.2f;
inline constexpr float SphereDistance = 1.0f;
inline constexpr float SphereRadius = 20.0f;
inline constexpr float MaxDensity = 0.22f;
inline constexpr float DiffuseVelocity = 0.5f;
inline constexpr float AirTemperature = 29.99f;
inline constexpr float StartTemperature = 30.175f;
inline constexpr float MaxSize = 9.5f;
inline constexpr float CoolingTime = 2.5f;
inline constexpr float ClusterLife = 60.0f;
inline constexpr int MaxClusters = 600;
inline constexpr int ParticlesPerCluster = 5;
inline constexpr int MaxEmitters = 5;
inline constexpr int MaxBlockers = 99;
inline constexpr float CellSize = 2.0f;
inline constexpr float WallSpacing = 0.5f;
inline constexpr float TimeScale = 4.5f;
}  // namespace smoke

struct SmokeEmitter {
    float Interval = smoke::ClusterInterval;
    float Countdown = -1.0f;
    float Life = 0;
    float Remaining = 0;
    Vector3 Position;
    float AimCountdown = 0;
    Vector3 Direction{1, 0, 0};
};

struct SmokeCluster {
    bool Live = false;
    float StartTemperature = smoke::StartTemperature;
    float Temperature = smoke::StartTemperature;
    int CellX = -1, CellY = -1, CellZ = -1;
    Vector3 Position;
    float Size = smoke::ClusterSize;
    float MaxSize = 0;
    Vector3 Velocity;
    float GrowthRate = 0;
    Vector3 DiffusionDirection;
    int Emitter = 0;
    float Mass = 1;
    float Remaining = 0;
    float Life = 0;
    float Density = 0;
    float MaxDensity = 0;
    int Contact = 0;  // 0 free, 1 touching a wall, 2 behind one
    std::uint8_t Alpha = 0;
};

// Distances from a plane of sample points to the level along an axis, both ways.
struct SmokeWall {
    Vector3 Axis;
    Vector3 Origin;
    Vector3 StepU, StepV;
    int CountU = 0, CountV = 0;
    float TraceLength = 0;
    std::vector<float> TowardsMinus, TowardsPlus;

    void Build(const LevelGeometry* geometry, const Vector3& origin, const Vector3& axis,
               const Vector3& u, const Vector3& v, float extentU, float extentV, float length);
    // 0 clear, 1 within its size of the wall, 2 beyond it; on the side the cluster moves to.
    int Test(const SmokeCluster& cluster) const;
    // The velocity mirrored on the wall's plane.
    Vector3 Mirror(const Vector3& velocity) const;
};

struct SmokeBlocker {
    Vector3 Centre;
    float RadiusSquared = 4.0f;
};

class SmokeCloud {
public:
    // The cloud's owner: the grenade lying on the ground, or none.
    SmokeCloud(const Vector3& origin, EmitterOwner owner, float clusterInterval,
               float emitterSpacing, float emitterLife, float fadeInTime,
               const LevelGeometry* geometry);

    // dt simulation seconds; whether any cluster lives.
    bool Update(float dt);

    // Whether the segment passes within 2 m of a thick part.
    bool BlocksSegment(const Vector3& a, const Vector3& b) const;

    const Vector3& Origin() const { return m_Origin; }
    float Elapsed() const { return m_Elapsed; }
    float EmitterLife() const { return m_EmitterLife; }
    float FadeInTime() const { return m_FadeIn; }
    int ClusterCount() const { return m_ClusterCount; }
    int LiveClusters() const;
    const SmokeCluster& Cluster(int slot) const { return m_Clusters[slot]; }
    float ClusterScale(int slot) const { return m_Scale[slot]; }
    const Vector3& ParticlePosition(int slot, int k) const {
        return m_Particles[slot * smoke::ParticlesPerCluster + k];
    }
    const std::vector<SmokeBlocker>& Blockers() const { return m_Blockers; }
    bool HasWalls() const { return m_WallsBuilt; }
    // Whether the emitters may still make clusters.
    bool Emitting() const;
    // The owner found again after a load, which kept only its id.
    void SetOwner(EmitterOwner owner) { m_Owner = std::move(owner); }
    bool HasOwner() const { return static_cast<bool>(m_Owner); }
    // The owner has gone: the emitters stay where they are.
    void ForgetOwner() {
        m_Owner = nullptr;
        OwnerId = -1;
    }

    // The owner's id for saves, -1 for none.
    std::int32_t OwnerId = -1;

private:
    std::optional<OwnerMotion> OwnerNow();
    void BuildWalls();
    void UpdateEmitter(SmokeEmitter& emitter, int index, float dt);
    bool SpawnCluster(const SmokeEmitter& emitter, int index);
    bool StepCluster(int slot, float dt);
    void FreeSlot(int slot);
    void UpdateOccupancy();

    EmitterOwner m_Owner;
    const LevelGeometry* m_Geometry;
    Vector3 m_Origin;
    float m_Elapsed = 0;
    float m_EmitterLife;
    float m_FadeIn;
    float m_ClusterInterval;
    Vector3 m_Drift{1, 0, 0};
    std::array<SmokeWall, 3> m_Walls;
    bool m_WallsBuilt = false;
    std::vector<std::uint8_t> m_Occupancy;
    float m_OccupancyCountdown = 1;
    BoundingBox m_BlockingBox;
    std::vector<float> m_Scale;
    std::vector<Vector3> m_Particles;
    std::vector<SmokeCluster> m_Clusters;
    int m_ClusterCount = 0;
    int m_NextSlot = 0;
    std::vector<SmokeEmitter> m_Emitters;
    float m_EmitterSpacing;
    float m_EmitterCountdown = 0;
    std::vector<int> m_FreeSlots;
    std::vector<SmokeBlocker> m_Blockers;
};

}  // namespace w9
