// Headings and angles between positions. Angles are radians; a heading turns about the y axis,
// 0 looking along +z and growing towards -x.
#pragma once

#include <numbers>

#include "core/math/vector.h"

namespace w9 {

inline constexpr float Pi = std::numbers::pi_v<float>;
inline constexpr float TwoPi = 2 * std::numbers::pi_v<float>;

// The heading from one position to another, in [0, 2 pi).
float HeadingTo(const Vector3& from, const Vector3& to);
// The pitch from one position to another, in [-pi/2, pi/2]; up is positive.
float PitchTo(const Vector3& from, const Vector3& to);
// How far, in [0, pi], the heading towards `to` is from the heading (the y angle) of orientation.
float HeadingDeviation(const Vector3& orientation, const Vector3& from, const Vector3& to);
// The angle in [0, pi] at the centre between the headings to a and to b.
float AngleAtPoint(const Vector3& a, const Vector3& centre, const Vector3& b);
// The absolute difference of two angles folded into [0, pi].
float AngleDifference(float a, float b);

}  // namespace w9
