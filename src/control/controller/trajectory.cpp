#include "control/controller/trajectory.h"

#include <cmath>

namespace w9 {
namespace {

constexpr float Gravity = -9.81f;
constexpr float Step = 0.05f;
constexpr float FastStep = 0.005f;
constexpr float FastSpeedSquared = 10000.0f;
constexpr int MaxSteps = 999;
constexpr float AboveHit = 0.02f;
constexpr float ArrowHalfWidth = 0.02f;
constexpr float ArrowCrawlSeconds = 2.0f;
constexpr float ArrowTwistPerSecond = 1.5f;
constexpr float ArrowVPerMetre = 0.02f;

}  // namespace

void BuildTrajectory(std::vector<Vector3>& points, const Vector3& start, const Vector3& velocity,
                     const std::optional<Vector3>& target, float gravityFactor,
                     const TrajectoryTrace& trace) {
    points.clear();
    float step = LengthSquared(velocity) > FastSpeedSquared ? FastStep : Step;
    float gravity = Gravity * gravityFactor;
    points.push_back(start);
    Vector3 position = start;
    Vector3 v = velocity;
    for (int i = 0; i < MaxSteps; ++i) {
        Vector3 next = position + v * step;
        next.Y += gravity * step * step * 0.5f;
        v.Y += gravity * step;
        bool last = false;
        if (trace) {
            if (std::optional<Vector3> hit = trace(position, next)) {
                next = *hit + Vector3{0, AboveHit, 0};
                last = true;
            }
        }
        if (target) {
            float ahead = (target->X - start.X) * (target->X - next.X) +
                          (target->Z - start.Z) * (target->Z - next.Z);
            if (ahead < 0) {
                points.push_back(*target);
                return;
            }
        }
        points.push_back(next);
        if (last) return;
        position = next;
    }
}

std::vector<TexturedVertex> BuildArrowStrip(const std::vector<Vector3>& points, float clock) {
    std::vector<TexturedVertex> strip;
    if (points.size() < 2) return strip;
    strip.reserve(points.size() * 2);
    float crawl = clock / ArrowCrawlSeconds;
    float v = 1 - (crawl - std::floor(crawl));
    float twist = clock * ArrowTwistPerSecond;
    float c = std::cos(twist), s = std::sin(twist);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3& a = points[i];
        const Vector3& b = points[i + 1];
        Vector3 d = b - a;
        Vector3 flat = Normalize(Vector3{d.Z, 0, -d.X});
        Vector3 side = Vector3{c * flat.X, s, c * flat.Z} * ArrowHalfWidth;
        if (i == 0) {
            strip.push_back({a - side, 0, v});
            strip.push_back({a + side, 1, v});
        }
        v += ArrowVPerMetre * Length(d);
        strip.push_back({b - side, 0, v});
        strip.push_back({b + side, 1, v});
    }
    return strip;
}

}  // namespace w9
