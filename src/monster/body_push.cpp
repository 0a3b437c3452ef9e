// A character thrown about by a blow, a blast or a fall from a ladder: the push gives its body a
// speed away from where it came from, and the body then flies, falls and slides along the ground
// under the physics step until it comes to rest. While it moves the character does not act.
#include <algorithm>
#include <cmath>

#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

constexpr float Gravity = 9.81f;
constexpr float BodyRadius = 1.0f;  // metres: the reach of a man's body for the push
constexpr float SmallestPushFactor = 0.005f;
constexpr float PushScale = 7.0f;
constexpr float FastestPush = 7.5f;
constexpr float WeakestPush = 0.5f;
constexpr float LeastRise = 0.2f;
constexpr float HitSpeedPerForce = 170.0f;  // m/s times kg per unit of a blow's force
constexpr float FastestBlow = 60.0f;
constexpr float RestSpeed = 0.1f;  // a body this slow on the ground stops
constexpr float GroundFriction = 6.0f;
constexpr float LongestSubStep = 0.05f;
constexpr float KneeHeight = 0.4f;
constexpr std::uint32_t BodyTraceMask = trace_mask::Ground | trace_mask::Unread14;

}  // namespace

float PushSpeed(float distance, float strength, float mass) {
    distance = std::max(distance, 0.01f);
    if (distance < 1) distance = 1 - 0.5f * (distance - 1) * (distance - 1);
    if (mass <= 0) return 0;
    float k = std::max(BodyRadius * BodyRadius * BodyRadius / mass, SmallestPushFactor);
    return std::min(PushScale * k * strength / (distance * distance), FastestPush);
}

void MonsterPresence::ApplyPush(const Vector3& direction, float strength) {
    float distance = Length(direction);
    Vector3 away = distance > 0 ? direction * (1 / distance) : Vector3{0, 1, 0};
    away.Y = std::max(std::fabs(away.Y), LeastRise);
    away = Normalize(away);
    float speed = PushSpeed(distance, strength, CharacterMass) * m_HitResponse;
    m_HitResponse = 1.0f;
    if (speed < WeakestPush) return;  // too weak to move a man
    m_Velocity = away * std::min(speed, FastestPush);
    m_PhysicsDriven = true;
    // Without a level the body comes down where it stood.
    if (!CurrentLevel()) m_GroundPoint = m_Position;
}

bool MonsterPresence::ApplyHit(const Vector3& direction, float force) {
    Vector3 v = -direction * (HitSpeedPerForce * force / CharacterMass * m_HitResponse);
    m_HitResponse = 1.0f;
    float speed = Length(v);
    if (speed < WeakestPush) return false;
    if (speed > FastestBlow) v = v * (FastestBlow / speed);
    m_Velocity = v;
    m_PhysicsDriven = true;
    if (!CurrentLevel()) m_GroundPoint = m_Position;
    return true;
}

void MonsterPresence::SimulateBody(float seconds) {
    if (!m_PhysicsDriven || seconds <= 0) return;
    const Level* level = CurrentLevel();
    for (float left = seconds; left > 0 && m_PhysicsDriven;) {
        float dt = std::min(left, LongestSubStep);
        left -= dt;
        Vector3 next = m_Position + m_Velocity * dt;
        m_Velocity.Y -= Gravity * dt;
        TraceResult hit;
        // A wall stops the body where it meets it.
        if (level &&
            level->TraceSegment(m_Position + Vector3{0, KneeHeight, 0},
                                next + Vector3{0, KneeHeight, 0}, BodyTraceMask, trace_mode::None,
                                hit) &&
            hit.Hit) {
            next.X = m_Position.X;
            next.Z = m_Position.Z;
            m_Velocity.X = m_Velocity.Z = 0;
        }
        float ground = m_Position.Y - 1000.0f;
        TraceResult below;
        if (level &&
            level->TraceSegment(next + Vector3{0, KneeHeight, 0}, next - Vector3{0, 50.0f, 0},
                                BodyTraceMask, trace_mode::None, below) &&
            below.Hit)
            ground = below.Point.Y;
        else if (!level)
            ground = m_GroundPoint.Y;
        bool onGround = next.Y <= ground;
        if (onGround) {
            next.Y = ground;
            m_Velocity.Y = 0;
            float slow = std::max(0.0f, 1 - GroundFriction * dt);
            m_Velocity.X *= slow;
            m_Velocity.Z *= slow;
        }
        m_Position = next;
        if (onGround && Length(m_Velocity) <= RestSpeed) {
            m_Velocity = {};
            m_PhysicsDriven = false;
            ForgetGroundInfo();
        }
    }
}

}  // namespace w9
