#include "monster/presence.h"

#include <array>
#include <cmath>

namespace w9 {
namespace {

std::array<BoundingBox, 4> MakePoseBoxes() {
    std::array<BoundingBox, 4> boxes;
    boxes[0].Set({-0.3f, 0, -0.3f}, {0.3f, 0.5f, 0.3f});
    boxes[1].Set({-0.3f, 0, -0.3f}, {0.3f, 1.0f, 0.3f});
    boxes[2].Set({-0.3f, 0, -0.3f}, {0.3f, 1.7f, 0.3f});
    boxes[3].Set({-0.35f, 0, -0.35f}, {0.35f, 0.1f, 0.35f});
    return boxes;
}

const std::array<BoundingBox, 4>& PoseBoxes() {
    static const std::array<BoundingBox, 4> boxes = MakePoseBoxes();
    return boxes;
}

}  // namespace

const BoundingBox& PoseBoxOf(PoseBoxKind kind) { return PoseBoxes()[int(kind)]; }

void MonsterPresence::SetOrientationFromVector(const Vector3& direction) {
    if (direction.X == 0 && direction.Y == 0 && direction.Z == 0) {
        m_Orientation = {};
        return;
    }
    float horizontal = std::sqrt(direction.X * direction.X + direction.Z * direction.Z);
    float heading = -std::atan2(direction.X, direction.Z);
    if (heading < 0) heading += 6.2831855f;
    m_Orientation = {std::atan2(direction.Y, horizontal), heading, 0};
}

Vector3 MonsterPresence::Facing() const {
    return {-std::sin(m_Orientation.Y), 0, std::cos(m_Orientation.Y)};
}

}  // namespace w9
