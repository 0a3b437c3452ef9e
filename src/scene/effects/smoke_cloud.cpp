#include "scene/effects/smoke_cloud.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/matrix.h"
#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"

namespace w9 {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float EmitterCone = 0.3f * Pi;
constexpr float GridX = 40, GridY = 20, GridZ = 40;
constexpr int CellsX = 20, CellsY = 10, CellsZ = 20;
// A body that moves slower than this counts as lying still.
constexpr float RestingSpeed = 0.01f;

int SampleCount(float extent) {
    int count = int(extent / smoke::WallSpacing);
    return count % 2 ? count + 1 : count;
}

// The squared distance from a point to the segment from a to b.
float SegmentDistanceSquared(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a;
    float length = LengthSquared(ab);
    float t = length > 0 ? std::clamp(Dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
    return DistanceSquared(p, a + ab * t);
}

// Whether the segment meets the box (slab test).
bool SegmentMeetsBox(const Vector3& a, const Vector3& b, const BoundingBox& box) {
    float from = 0, to = 1;
    const float start[3] = {a.X, a.Y, a.Z};
    const float delta[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z};
    const float low[3] = {box.Min.X, box.Min.Y, box.Min.Z};
    const float high[3] = {box.Max.X, box.Max.Y, box.Max.Z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(delta[i]) < 1e-9f) {
            if (start[i] < low[i] || start[i] > high[i]) return false;
            continue;
        }
        float t1 = (low[i] - start[i]) / delta[i];
        float t2 = (high[i] - start[i]) / delta[i];
        if (t1 > t2) std::swap(t1, t2);
        from = std::max(from, t1);
        to = std::min(to, t2);
        if (from > to) return false;
    }
    return true;
}

}  // namespace

void SmokeWall::Build(const LevelGeometry* geometry, const Vector3& origin, const Vector3& axis,
                      const Vector3& u, const Vector3& v, float extentU, float extentV,
                      float length) {
    Axis = axis;
    Origin = origin;
    StepU = u * smoke::WallSpacing;
    StepV = v * smoke::WallSpacing;
    CountU = SampleCount(extentU);
    CountV = SampleCount(extentV);
    TraceLength = length;
    float reach = 2 * length;
    TowardsMinus.assign(std::size_t(CountU) * CountV, reach);
    TowardsPlus.assign(std::size_t(CountU) * CountV, reach);
    if (!geometry) return;
    for (int i = 0; i < CountU; ++i) {
        for (int j = 0; j < CountV; ++j) {
            Vector3 sample = Origin + StepU * float(i - CountU / 2) + StepV * float(j - CountV / 2);
            std::size_t at = std::size_t(i) * CountV + j;
            TraceResult hit;
            if (geometry->TraceSegment(sample, sample - axis * reach, trace_mask::Ground,
                                       trace_mode::None, hit))
                TowardsMinus[at] = hit.Fraction * reach;
            if (geometry->TraceSegment(sample, sample + axis * reach, trace_mask::Ground,
                                       trace_mode::None, hit))
                TowardsPlus[at] = hit.Fraction * reach;
        }
    }
}

int SmokeWall::Test(const SmokeCluster& cluster) const {
    if (CountU == 0 || CountV == 0) return 0;
    Vector3 offset = cluster.Position - Origin;
    float along = Dot(offset, Axis);
    auto cell = [](float coordinate, int count) {
        return std::clamp(int(coordinate) + count / 2, 0, count - 1);
    };
    // Samples lie 0.5 apart: two per metre across the axis.
    constexpr float PerMetre = 1 / (smoke::WallSpacing * smoke::WallSpacing);
    int i = cell(Dot(offset, StepU) * PerMetre, CountU);
    int j = cell(Dot(offset, StepV) * PerMetre, CountV);
    std::size_t at = std::size_t(i) * CountV + j;
    if (Dot(cluster.Velocity, Axis) < 0) {
        float limit = -TowardsMinus[at];
        if (along < limit) return 2;
        if (along - cluster.Size < limit) return 1;
    } else {
        float limit = TowardsPlus[at];
        if (along > limit) return 2;
        if (along + cluster.Size > limit) return 1;
    }
    return 0;
}

Vector3 SmokeWall::Mirror(const Vector3& velocity) const {
    return velocity - Axis * (2 * Dot(velocity, Axis));
}

SmokeCloud::SmokeCloud(const Vector3& origin, EmitterOwner owner, float clusterInterval,
                       float emitterSpacing, float emitterLife, float fadeInTime,
                       const LevelGeometry* geometry)
    : m_Owner(std::move(owner)),
      m_Geometry(geometry),
      m_Origin(origin),
      m_EmitterLife(emitterLife),
      m_FadeIn(fadeInTime),
      m_ClusterInterval(clusterInterval),
      m_Scale(smoke::MaxClusters, 1.0f),
      m_Particles(std::size_t(smoke::MaxClusters) * smoke::ParticlesPerCluster),
      m_Clusters(smoke::MaxClusters),
      m_EmitterSpacing(emitterSpacing) {
    m_BlockingBox.Set(origin, origin);
    std::optional<OwnerMotion> motion = OwnerNow();
    if (!motion || Length(motion->Velocity) < RestingSpeed) BuildWalls();
}

std::optional<OwnerMotion> SmokeCloud::OwnerNow() {
    if (!m_Owner) return std::nullopt;
    std::optional<OwnerMotion> motion = m_Owner();
    if (!motion) m_Owner = nullptr;  // the grenade has gone: the cloud stays where it is
    return motion;
}

void SmokeCloud::BuildWalls() {
    Vector3 origin = m_Origin + Vector3{0, 0.1f, 0};
    m_Walls[0].Build(m_Geometry, origin, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, GridY, GridZ, GridX);
    m_Walls[1].Build(m_Geometry, origin, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, GridX, GridZ, GridY);
    m_Walls[2].Build(m_Geometry, origin, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, GridX, GridY, GridZ);
    m_Occupancy.assign(std::size_t(CellsX) * CellsY * CellsZ, 0);
    m_Blockers.reserve(smoke::MaxBlockers);
    m_WallsBuilt = true;
}

int SmokeCloud::LiveClusters() const {
    int live = 0;
    for (int slot = 0; slot < m_ClusterCount; ++slot) live += m_Clusters[slot].Live ? 1 : 0;
    return live;
}

bool SmokeCloud::Emitting() const {
    if (int(m_Emitters.size()) < smoke::MaxEmitters) return true;
    return std::any_of(m_Emitters.begin(), m_Emitters.end(),
                       [](const SmokeEmitter& e) { return e.Remaining > 0; });
}

bool SmokeCloud::Update(float dt) {
    std::optional<OwnerMotion> owner = OwnerNow();
    if (!m_WallsBuilt && (!owner || Length(owner->Velocity) < RestingSpeed)) BuildWalls();
    m_Elapsed += dt;
    if (int(m_Emitters.size()) < smoke::MaxEmitters) {
        m_EmitterCountdown -= dt;
        while (m_EmitterCountdown <= 0 && int(m_Emitters.size()) < smoke::MaxEmitters) {
            SmokeEmitter emitter;
            emitter.Interval = m_ClusterInterval;
            emitter.Life = emitter.Remaining = m_EmitterLife;
            emitter.Position = owner ? owner->Position : m_Origin;
            m_Emitters.push_back(emitter);
            m_EmitterCountdown += m_EmitterSpacing > 0 ? m_EmitterSpacing : 1.0f;
        }
    }
    for (std::size_t i = 0; i < m_Emitters.size(); ++i) UpdateEmitter(m_Emitters[i], int(i), dt);
    bool alive = false;
    for (int slot = 0; slot < m_ClusterCount; ++slot)
        if (m_Clusters[slot].Live && StepCluster(slot, dt)) alive = true;
    m_OccupancyCountdown -= dt;
    if (m_OccupancyCountdown < 0) {
        m_OccupancyCountdown = 1;
        UpdateOccupancy();
    }
    return alive;
}

void SmokeCloud::UpdateEmitter(SmokeEmitter& emitter, int index, float dt) {
    emitter.Remaining -= dt;
    if (emitter.Remaining <= 0) return;
    if (m_Owner) {
        if (std::optional<OwnerMotion> owner = OwnerNow()) emitter.Position = owner->Position;
    }
    emitter.AimCountdown -= dt;
    if (emitter.AimCountdown <= 0) {
        emitter.AimCountdown = (RandomUnit() + 1) * 2.0f * 0.5f;
        float tilt = std::tan(RandomUnit() * EmitterCone);
        Vector3 side =
            TransformNormal({0, 1, 0}, Matrix4::RotationAxis(m_Drift, RandomUnit() * 2 * Pi));
        emitter.Direction = Normalize(m_Drift + side * tilt);
        if (emitter.Direction.Y < 0) emitter.Direction.Y = std::fabs(RandomUnit());
    }
    emitter.Countdown -= dt;
    while (emitter.Countdown <= 0) {
        if (!SpawnCluster(emitter, index)) break;
        emitter.Countdown += emitter.Interval > 0 ? emitter.Interval : smoke::ClusterInterval;
    }
}

bool SmokeCloud::SpawnCluster(const SmokeEmitter& emitter, int index) {
    if (m_NextSlot == -1 && m_FreeSlots.empty()) return false;
    Vector3 velocity = emitter.Direction * (smoke::ClusterSpeed * RandomUnit());
    // One draw a statement: the order of the draws is part of the game.
    float yaw = RandomUnit() * Pi;
    float roll = RandomUnit() * Pi;
    Vector3 diffusion =
        TransformNormal({1, 0, 0}, Matrix4::RotationY(yaw) * Matrix4::RotationZ(roll));
    float r = RandomUnit();
    diffusion.X *= r;
    diffusion.Z *= r;
    diffusion.Y *= r * (RandomUnit() + 1) * 0.2f;
    float growth = (RandomUnit() * 0.6f + 0.4f) * smoke::DiffuseVelocity;

    int slot;
    if (!m_FreeSlots.empty()) {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    } else {
        slot = m_NextSlot++;
        if (m_NextSlot >= smoke::MaxClusters) m_NextSlot = -1;
        m_ClusterCount = std::max(m_ClusterCount, slot + 1);
    }
    SmokeCluster& c = m_Clusters[slot];
    c = {};
    c.Live = true;
    c.Position = emitter.Position;
    c.Velocity = velocity;
    c.DiffusionDirection = diffusion;
    c.GrowthRate = growth;
    c.Emitter = index;
    c.Life = c.Remaining = (RandomUnit() * 0.05f + 0.95f) * smoke::ClusterLife;
    c.MaxDensity = (emitter.Remaining / (emitter.Life * 1.3f) + 0.3f) * smoke::MaxDensity;
    c.MaxSize = (RandomUnit() * 0.9f + 0.2f) * smoke::MaxSize;
    m_Scale[slot] = 1;
    for (int k = 0; k < smoke::ParticlesPerCluster; ++k) {
        Vector3 offset{(RandomUnit() - 1) * smoke::ClusterSize * 0.5f,
                       (RandomUnit() - 1) * smoke::ClusterSize * 0.5f,
                       (RandomUnit() - 1) * smoke::ClusterSize * 0.5f};
        m_Particles[slot * smoke::ParticlesPerCluster + k] = c.Position + offset;
    }
    c.Alpha = std::uint8_t(float(RandomInt(255)) * c.MaxDensity);
    return true;
}

void SmokeCloud::FreeSlot(int slot) {
    m_Clusters[slot].Live = false;
    int top = m_NextSlot == -1 ? smoke::MaxClusters : m_NextSlot;
    if (slot == top - 1) {
        m_NextSlot = slot;
        m_ClusterCount = slot;
    } else {
        m_FreeSlots.push_back(slot);
    }
}

bool SmokeCloud::StepCluster(int slot, float dt) {
    SmokeCluster& c = m_Clusters[slot];
    c.Remaining -= dt;
    float speed = Length(c.Velocity);
    if (c.Density < 0 || c.Remaining < 0) {
        if (c.Density > 0.005f) {
            c.Remaining += 10;
        } else {
            FreeSlot(slot);
            return false;
        }
    }
    float target = c.MaxDensity * std::min(1.0f, m_FadeIn > 0 ? m_Elapsed / m_FadeIn : 1.0f);
    if (c.Remaining > c.Life / 2) {
        c.Density = target * (c.Life - c.Remaining) / c.Life;
    } else {
        float thinning = std::pow((smoke::MaxSize - c.MaxSize) / smoke::MaxSize + 1, 1.5f);
        // At the very end of its life what is left goes in this step.
        float rest = c.Remaining > 0 ? dt * c.Density / c.Remaining : c.Density;
        c.Density -= dt * 0.002f * speed * thinning + rest;
    }
    c.Density = std::clamp(c.Density, 0.0f, 1.0f);
    // The particles take it only when the cluster moves on.
    auto alpha = std::uint8_t(c.Density * 255);

    if (c.Contact == 0) {
        float age = c.Life - c.Remaining;
        c.Temperature = age < smoke::CoolingTime
                            ? c.StartTemperature + (smoke::AirTemperature - c.StartTemperature) *
                                                       age / smoke::CoolingTime
                            : smoke::AirTemperature;
        float buoyancy = 2500 / smoke::AirTemperature - 2501.1f / c.Temperature;
        const SmokeEmitter& emitter = m_Emitters[c.Emitter];
        Vector3 centre = emitter.Position + m_Drift * smoke::SphereDistance;
        float f = (1 - VectorDistance(centre, c.Position) / smoke::SphereRadius) *
                  (c.Remaining / c.Life) * smoke::DiffuseCoeff;
        Vector3 force = c.Velocity * (-0.2f * c.Mass * speed) + Vector3{0, c.Mass * buoyancy, 0} +
                        c.DiffusionDirection * f;
        c.Velocity += force * (dt / c.Mass);
    }

    if (m_WallsBuilt) {
        for (const SmokeWall& wall : m_Walls) {
            int contact = wall.Test(c);
            if (contact == 2) {
                if (c.Contact != 2) {
                    c.Velocity = -c.Velocity;
                    c.DiffusionDirection = {};
                }
                c.Contact = 2;
                return true;
            }
            if (contact == 1) {
                if (c.Contact == 0) {
                    c.Velocity = wall.Mirror(c.Velocity);
                    c.DiffusionDirection = {};
                }
                c.Contact = 1;
                return true;
            }
        }
        const Vector3& o = m_Walls[0].Origin;
        c.CellX = int((c.Position.X - (o.X - GridX / 2)) / smoke::CellSize);
        c.CellY = int((c.Position.Y - o.Y) / smoke::CellSize);
        c.CellZ = int((c.Position.Z - (o.Z - GridZ / 2)) / smoke::CellSize);
    }

    c.Contact = 0;
    Vector3 displacement = c.Velocity * dt;
    float oldSize = c.Size;
    c.Size = (dt * c.GrowthRate + 1) * c.Size;
    if (c.Size > c.MaxSize) c.GrowthRate -= 1.7f * dt * c.GrowthRate;
    float ratio = oldSize > 0 ? c.Size / oldSize : 1.0f;
    m_Scale[slot] *= ratio;
    for (int k = 0; k < smoke::ParticlesPerCluster; ++k) {
        Vector3& p = m_Particles[slot * smoke::ParticlesPerCluster + k];
        p = c.Position + (p - c.Position) * ratio + displacement;
    }
    c.Alpha = alpha;
    c.Position += displacement;
    return true;
}

void SmokeCloud::UpdateOccupancy() {
    if (!m_WallsBuilt) return;
    std::fill(m_Occupancy.begin(), m_Occupancy.end(), 0);
    m_Blockers.clear();
    const Vector3& o = m_Walls[0].Origin;
    for (int slot = 0; slot < m_ClusterCount && int(m_Blockers.size()) < smoke::MaxBlockers;
         ++slot) {
        const SmokeCluster& c = m_Clusters[slot];
        if (!c.Live || c.Size < 0.09f * c.MaxSize || c.Density < 0.09f * c.MaxDensity) continue;
        if (c.CellX < 0 || c.CellX >= CellsX || c.CellY < 0 || c.CellY >= CellsY || c.CellZ < 0 ||
            c.CellZ >= CellsZ)
            continue;
        std::uint8_t& count =
            m_Occupancy[(std::size_t(c.CellX) * CellsY + c.CellY) * CellsZ + c.CellZ];
        if (count < 255) ++count;
        if (count > 1) {
            Vector3 corner{c.CellX * smoke::CellSize + o.X - GridX / 2,
                           c.CellY * smoke::CellSize + o.Y,
                           c.CellZ * smoke::CellSize + o.Z - GridZ / 2};
            m_Blockers.push_back({corner, 4.0f});
            m_BlockingBox.Set(
                {std::min(m_BlockingBox.Min.X, corner.X), std::min(m_BlockingBox.Min.Y, corner.Y),
                 std::min(m_BlockingBox.Min.Z, corner.Z)},
                {std::max(m_BlockingBox.Max.X, corner.X), std::max(m_BlockingBox.Max.Y, corner.Y),
                 std::max(m_BlockingBox.Max.Z, corner.Z)});
        }
    }
}

bool SmokeCloud::BlocksSegment(const Vector3& a, const Vector3& b) const {
    if (m_Blockers.empty()) return false;
    // The box holds the spheres' corners; the spheres reach 2 m beyond them.
    BoundingBox reach = m_BlockingBox;
    reach.Set(reach.Min - Vector3{2, 2, 2}, reach.Max + Vector3{2, 2, 2});
    if (!SegmentMeetsBox(a, b, reach)) return false;
    for (const SmokeBlocker& blocker : m_Blockers)
        if (SegmentDistanceSquared(blocker.Centre, a, b) < blocker.RadiusSquared) return true;
    return false;
}

}  // namespace w9
