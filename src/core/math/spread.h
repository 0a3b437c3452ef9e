// Weapon spread: random offsets whose distance from the aim point is normally distributed, sized
// so that a given share of them falls within a given radius.
#pragma once

#include "core/math/random.h"
#include "core/math/vector.h"

namespace w9 {

// P(0 <= Z <= |x|) for a standard normal Z, by its series summed until a term changes the sum by
// no more than the tolerance. The spread functions use the tolerance 0.0001.
float NormalAreaToX(float x, float tolerance);

// The deviation sigma for which the share p of normal distances falls within the radius;
// 1000000 for p below 0.001.
float SpreadDeviation(float radius, float share);

struct SpreadSample {
    Vector2 Offset;  // x across, y scaled by verticalRadius / radius
    float Angle = 0;
};

// An offset with a normal distance from the centre such that the share p of offsets falls within
// the radius R; distances beyond R x clamp are drawn again. V / R scales the vertical part. A
// radius of 0 gives (0, 0).
Vector2 SampleSpreadOffset(float radius, float verticalRadius, float share, float clamp,
                           Random& random = GameRandom());
// The same in the given direction (radians from the x axis).
Vector2 SampleSpreadOffsetAtAngle(float radius, float verticalRadius, float share, float angle,
                                  float clamp, Random& random = GameRandom());
// The same in a random direction, which is returned too.
SpreadSample SampleSpreadOffsetWithAngle(float radius, float verticalRadius, float share,
                                         float clamp, Random& random = GameRandom());

}  // namespace w9
