#include "core/math/angles.h"

#include <algorithm>
#include <cmath>

namespace w9 {

float HeadingTo(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    float heading = -std::atan2(d.X, d.Z);
    return heading < 0 ? heading + TwoPi : heading;
}

float PitchTo(const Vector3& from, const Vector3& to) {
    return std::asin(std::clamp(Normalize(to - from).Y, -1.0f, 1.0f));
}

float AngleDifference(float a, float b) {
    float d = std::fmod(std::fabs(a - b), TwoPi);
    return d > Pi ? TwoPi - d : d;
}

float HeadingDeviation(const Vector3& orientation, const Vector3& from, const Vector3& to) {
    return AngleDifference(HeadingTo(from, to), orientation.Y);
}

float AngleAtPoint(const Vector3& a, const Vector3& centre, const Vector3& b) {
    return AngleDifference(HeadingTo(centre, b), HeadingTo(centre, a));
}

}  // namespace w9
