// The small flying bodies of sparks and blood drops: a point with a box that falls under gravity
// and stops, or is marked removed, at its first contact with the level.
#pragma once

#include <cstdint>

#include "core/math/vector.h"

namespace w9 {

class LevelGeometry;
struct TraceResult;

class EffectBody {
public:
    // Velocities are kept as impulse / mass, in metres per 1/40 s: a hit of force f on a body of
    // mass m sends it off at f / m x 40 metres per second.
    static constexpr float StepsPerSecond = 40.0f;

    EffectBody(const Vector3& position, const Vector3& halfExtents, float mass)
        : m_Position(position), m_HalfExtents(halfExtents), m_Mass(mass) {}

    void ApplyHit(const Vector3& direction, float force);
    // One step of dt seconds; a body that meets the level stops there, or is removed when it
    // ends at its first contact.
    void Simulate(float dt, const LevelGeometry* geometry);
    // Where the body, left to fall from its present state, first meets what `mask` selects
    // within `seconds`: the way it will really fly, in steps of 1/40 s. False when it meets
    // nothing.
    bool PredictLanding(const LevelGeometry& geometry, std::uint32_t mask, float seconds,
                        TraceResult& landing) const;

    const Vector3& Position() const { return m_Position; }
    void SetPosition(const Vector3& position) { m_Position = position; }
    const Vector3& Velocity() const { return m_Velocity; }
    const Vector3& HalfExtents() const { return m_HalfExtents; }
    bool Removed() const { return m_Removed; }
    void MarkRemoved() { m_Removed = true; }
    bool Resting() const { return m_Resting; }
    void SetEndsAtContact(bool ends) { m_EndsAtContact = ends; }

private:
    Vector3 m_Position;
    Vector3 m_HalfExtents;
    float m_Mass;
    Vector3 m_Velocity;
    bool m_Removed = false;
    bool m_Resting = false;
    bool m_EndsAtContact = false;
};

}  // namespace w9
