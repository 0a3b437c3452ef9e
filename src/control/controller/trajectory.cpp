#include "control/controller/trajectory.h"

namespace w9 {
namespace {

constexpr float Gravity = -9.81f;
constexpr float Step = 0.05f;
constexpr float FastStep = 0.005f;
constexpr float FastSpeedSquared = 10000.0f;
constexpr int MaxSteps = 999;
constexpr float AboveHit = 0.02f;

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

}  // namespace w9
