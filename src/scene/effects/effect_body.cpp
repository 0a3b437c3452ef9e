#include "scene/effects/effect_body.h"

#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"

namespace w9 {

void EffectBody::ApplyHit(const Vector3& direction, float force) {
    if (m_Mass > 0) m_Velocity += direction * (force / m_Mass);
    m_Resting = false;
}

namespace {

constexpr float Gravity = 9.81f;

}  // namespace

void EffectBody::Simulate(float dt, const LevelGeometry* geometry) {
    if (m_Removed || m_Resting || dt <= 0) return;
    m_Velocity.Y -= Gravity * dt / StepsPerSecond;
    Vector3 next = m_Position + m_Velocity * (StepsPerSecond * dt);
    TraceResult hit;
    if (geometry &&
        geometry->TraceSegment(m_Position, next, trace_mask::Sweep, trace_mode::None, hit)) {
        if (m_EndsAtContact) m_Removed = true;
        m_Position = hit.Point + hit.Normal * 0.01f;
        m_Velocity = {};
        m_Resting = true;
        return;
    }
    m_Position = next;
}

bool EffectBody::PredictLanding(const LevelGeometry& geometry, std::uint32_t mask, float seconds,
                                TraceResult& landing) const {
    constexpr float Step = 1 / StepsPerSecond;
    Vector3 position = m_Position, velocity = m_Velocity;
    for (float t = 0; t < seconds; t += Step) {
        velocity.Y -= Gravity * Step / StepsPerSecond;
        Vector3 next = position + velocity;
        if (geometry.TraceSegment(position, next, mask, trace_mode::None, landing)) return true;
        position = next;
    }
    return false;
}

}  // namespace w9
