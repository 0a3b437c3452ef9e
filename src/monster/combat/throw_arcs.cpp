#include "monster/combat/throw_arcs.h"

#include <algorithm>
#include <cmath>

#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"

namespace w9 {
namespace {

constexpr float HalfGravity = 4.905f;
constexpr float ArcSpan = 10.0f;        // seconds an arc is followed
constexpr float LongArcSpan = 100.0f;   // seconds a traced descent is followed
constexpr float RangeTolerance = 0.1f;  // metres
constexpr int MaxHalvings = 400;
constexpr float HighArcResolution = 0.001f;  // radians
constexpr float LowArcResolution = 1e-8f;
constexpr std::int32_t ArcTraceMode = 2;

// The landing range on the way down at gravity g; -1 when the height is out of reach.
float DownRange(float theta, float v, float h, float g) {
    float s = std::sin(theta);
    float disc = v * v * s * s - 2 * g * h;
    if (disc < 0) return -1;
    return v * (std::sqrt(disc) + v * s) * std::cos(theta) / g;
}

bool TraceLeg(const LevelGeometry* level, const Vector3& from, const Vector3& to, Vector3& hit) {
    if (!level) return false;
    TraceResult result;
    if (!level->TraceSegment(from, to, ArcTraceMask, ArcTraceMode, result)) return false;
    hit = result.Point;
    return true;
}

}  // namespace

float LaunchSpeedForAngle(float theta, float d, float h) {
    float c = (h - d * std::tan(theta)) / (d * d);
    if (!(c < 0)) return -1;
    return std::sqrt(-HalfGravity / c) / std::cos(theta);
}

float RangeForAngle(float theta, float v, float h, int branch, float factor) {
    float s = std::sin(theta);
    float disc = v * v * s * s - 2 * ThrowGravity * factor * h;
    if (disc < 0) return -1;
    return v * (float(branch) * std::sqrt(disc) + v * s) * std::cos(theta) /
           (ThrowGravity * factor);
}

std::optional<LaunchAngle> SolveLaunchAngle(float v, float h, float d, float factor, bool high) {
    const float g = ThrowGravity * factor;
    if (v * v < 2 * g * h) return std::nullopt;

    // Coarse scan for the first elevation whose range reaches d.
    float bestAngle = high ? HighArcTop : -LowArcLimit;
    float bestRange = -1;
    bool reached = false;
    auto consider = [&](float theta) {
        float range = DownRange(theta, v, h, g);
        if (range < 0) return false;
        if (range > bestRange) {
            bestRange = range;
            bestAngle = theta;
        }
        return range >= d;
    };
    if (high) {
        for (float theta = HighArcTop; theta >= HighArcBottom - 1e-6f; theta -= AngleStep)
            if ((reached = consider(theta))) break;
    } else {
        for (float theta = -LowArcLimit; theta <= LowArcLimit + 1e-6f; theta += AngleStep)
            if ((reached = consider(theta))) break;
    }
    if (!reached) return LaunchAngle{bestAngle, bestRange, 1};

    if (high) {
        // Beyond the angle of the largest range the range falls as the arc steepens.
        float low = bestAngle, top = HighArcTop;
        float angle = low, range = bestRange;
        for (int i = 0; i < MaxHalvings && std::fabs(range - d) > RangeTolerance &&
                        top - low > HighArcResolution;
             ++i) {
            angle = (low + top) / 2;
            range = DownRange(angle, v, h, g);
            if (range > d)
                low = angle;
            else
                top = angle;
        }
        return LaunchAngle{angle, range, 1};
    }

    float low = -LowArcLimit;
    if (h >= 0) {
        low = std::asin(std::sqrt(2 * g * h) / v);
        if (low > LowArcLimit) return LaunchAngle{LowArcLimit, DownRange(LowArcLimit, v, h, g), 1};
    }
    float top = LowArcLimit;
    int branch = RangeForAngle(low, v, h, 1, factor) > d ? -1 : 1;
    LaunchAngle nearest{low, RangeForAngle(low, v, h, branch, factor), branch};
    for (int i = 0; i < MaxHalvings && std::fabs(nearest.Best - d) > RangeTolerance &&
                    top - low > LowArcResolution;
         ++i) {
        float angle = (low + top) / 2;
        float range = RangeForAngle(angle, v, h, branch, factor);
        if (std::fabs(range - d) < std::fabs(nearest.Best - d)) nearest = {angle, range, branch};
        // The way-down range grows with the elevation on the flat arcs, the way-up one shrinks.
        if ((range < d) == (branch > 0))
            low = angle;
        else
            top = angle;
    }
    return nearest;
}

Vector3 ArcPoint(const Vector3& start, const Vector3& velocity, float t) {
    return start + velocity * t + Vector3{0, -HalfGravity * t * t, 0};
}

std::optional<ArcHit> TraceArc(const LevelGeometry* level, const Vector3& start,
                               const Vector3& velocity) {
    if (!level) return std::nullopt;
    for (int i = 0; float(i) * ArcStep < ArcSpan; ++i) {
        float t = float(i) * ArcStep;
        Vector3 hit;
        if (TraceLeg(level, ArcPoint(start, velocity, t), ArcPoint(start, velocity, t + ArcStep),
                     hit))
            return ArcHit{t, hit};
    }
    return std::nullopt;
}

float TraceArcToHeight(const LevelGeometry* level, const Vector3& start, const Vector3& velocity,
                       float height, bool trace) {
    if (trace) {
        for (int i = 0; float(i) * ArcStep < LongArcSpan; ++i) {
            float t = float(i) * ArcStep;
            Vector3 a = ArcPoint(start, velocity, t), b = ArcPoint(start, velocity, t + ArcStep);
            Vector3 hit;
            if (TraceLeg(level, a, b, hit)) return t;
            if (b.Y <= height && b.Y < a.Y) return t + ArcStep;
        }
        return LongArcSpan;
    }
    // y(t) = start + vy t - g/2 t^2 = height; the later root, or the apex when it stays above.
    float vy = velocity.Y;
    float disc = vy * vy - 4 * HalfGravity * (height - start.Y);
    if (disc < 0) return vy / ThrowGravity;
    return (vy + std::sqrt(disc)) / ThrowGravity;
}

std::optional<Vector3> TraceLaunchApex(const LevelGeometry* level, float speed, float angle,
                                       const Vector3& start, const Vector3& target, float factor) {
    if (speed <= 0) return std::nullopt;
    Vector3 flat{target.X - start.X, 0, target.Z - start.Z};
    float d = Length(flat);
    float t = d / (2 * speed);
    Vector3 velocity = LaunchVelocity(start, target, angle, speed);
    Vector3 apex = start + velocity * t + Vector3{0, -HalfGravity * factor * t * t, 0};
    Vector3 hit;
    if (TraceLeg(level, start, apex, hit)) return hit;
    if (TraceLeg(level, apex, target, hit)) return hit;
    return std::nullopt;
}

Vector3 LaunchVelocity(const Vector3& from, const Vector3& to, float angle, float speed) {
    Vector3 flat{to.X - from.X, 0, to.Z - from.Z};
    float length = Length(flat);
    Vector3 direction = length > 0 ? flat * (1 / length) : Vector3{0, 0, 1};
    float c = std::cos(angle);
    return Vector3{direction.X * c, std::sin(angle), direction.Z * c} * speed;
}

Vector3 LerpPoint(const Vector3& from, const Vector3& to, float t) {
    return from + (to - from) * t;
}

int KnifeSpinTurns(float draw, float flightTime) {
    int turns = int((draw * 7 + 3) * 6.2831855f * flightTime / 6.2831855f);
    return std::max(turns, 1);
}

float KnifeThrowSpeed(int throwingSkill) { return (float(throwingSkill) * 0.1f + 10) * 3; }

}  // namespace w9
