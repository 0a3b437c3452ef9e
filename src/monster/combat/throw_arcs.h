// The ballistics of throws and launches: the speed that carries a thrown thing from the hand to
// a target at an elevation, the range of a speed at an elevation, the search for the elevation
// that lands on the target, and the arcs traced against the level. Gravity is 9.81 m/s^2 times a
// factor (0.1 for a rocket); arcs are traced in steps of 0.05 s.
#pragma once

#include <optional>

#include "core/math/vector.h"
#include "level/geometry/trace.h"

namespace w9 {

class LevelGeometry;

inline constexpr float ThrowGravity = 9.81f;
inline constexpr float ArcStep = 0.05f;
// The elevations of the searches, in radians.
inline constexpr float AngleStep = 0.2617994f;      // 15 degrees
inline constexpr float SteepestThrow = 1.2566371f;  // 72 degrees
inline constexpr float HighArcTop = 1.3194689f;     // 75.6 degrees
inline constexpr float HighArcBottom = 0.7853982f;  // 45 degrees
inline constexpr float LowArcLimit = 1.0367256f;    // 59.4 degrees
// The trace of the throw arcs: the level with characters as volumes.
inline constexpr unsigned ArcTraceMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;

// The speed that carries a throw at the elevation over the horizontal distance d to a target h
// above the start (gravity 9.81); -1 when no speed does.
float LaunchSpeedForAngle(float theta, float d, float h);
// The horizontal distance at which an arc of speed v and elevation theta passes the height h,
// on its way down (branch +1) or up (branch -1); -1 when it never reaches that height.
float RangeForAngle(float theta, float v, float h, int branch, float factor);

struct LaunchAngle {
    float Angle = 0;
    // The range of the returned angle; -1 when the height is out of reach.
    float Best = -1;
    int Branch = 1;
};
// The elevation at which speed v lands d away at height h: the steep arc (high) or the flat
// one. When no elevation reaches d, the one of the largest range; none when the height cannot
// be reached at all.
std::optional<LaunchAngle> SolveLaunchAngle(float v, float h, float d, float factor, bool high);

// The point of the arc from the start after t seconds (gravity 9.81).
Vector3 ArcPoint(const Vector3& start, const Vector3& velocity, float t);

struct ArcHit {
    float Time = 0;
    Vector3 Point;
};
// The first thing the arc meets within 10 seconds; none without a level or a hit.
std::optional<ArcHit> TraceArc(const LevelGeometry* level, const Vector3& start,
                               const Vector3& velocity);
// When the arc comes down to the height: traced (up to 100 s) when asked, else from the arc's
// formula (the time it passes the height on the way down, or comes nearest to it).
float TraceArcToHeight(const LevelGeometry* level, const Vector3& start, const Vector3& velocity,
                       float height, bool trace);
// A launch traced as two straight legs, from the start to the arc's apex and on to the target;
// the first hit.
std::optional<Vector3> TraceLaunchApex(const LevelGeometry* level, float speed, float angle,
                                       const Vector3& start, const Vector3& target, float factor);

// The horizontal direction toward the target tilted up by the elevation, at the speed.
Vector3 LaunchVelocity(const Vector3& from, const Vector3& to, float angle, float speed);
// from + (to - from) t.
Vector3 LerpPoint(const Vector3& from, const Vector3& to, float t);

// A thrown knife's speed in metres a second for the thrower's THR.
float KnifeThrowSpeed(int throwingSkill);
// The whole turns (at least one) a knife makes over its flight time, for a draw of 0..1.
int KnifeSpinTurns(float draw, float flightTime);

}  // namespace w9
