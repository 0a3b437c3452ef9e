#include "level/noise_marker.h"

namespace w9 {

NoiseMarker::NoiseMarker(MonsterId source, const Vector3& position)
    : Position(position), World(Matrix4::Translation(position)), Source(source) {}

void NoiseMarker::Spin(float angle) {
    SpinAngle += angle;
    World = Matrix4::RotationY(SpinAngle) * Matrix4::Translation(Position);
}

void NoiseMarker::MoveTo(const Vector3& position) {
    Position = position;
    World = Matrix4::RotationY(SpinAngle) * Matrix4::Translation(Position);
}

}  // namespace w9
