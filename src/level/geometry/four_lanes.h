// Four floats side by side, for the level's traces to screen four triangles or boxes in one step.
// Each lane's arithmetic is the plain float arithmetic of one value, so a lane's answer is the
// same to the bit as the same sum done one value at a time.
#pragma once

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "level/geometry/collision_triangle.h"

namespace w9::four_lanes {

using Floats = float __attribute__((vector_size(16)));
// The answers of comparing two Floats: all bits set where true.
using Lanes = std::int32_t __attribute__((vector_size(16)));

inline Floats Load(const float* values) {
    Floats v;
    std::memcpy(&v, values, sizeof v);
    return v;
}
inline Floats Splat(float value) { return Floats{value, value, value, value}; }

// The magnitudes: the sign bits cleared.
inline Floats Abs(Floats v) {
    Lanes bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= Lanes{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A bit for each lane that holds true, lane 0 lowest.
inline unsigned LaneBits(Lanes lanes) {
#ifdef __SSE2__
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(lanes)));
#else
    unsigned bits = 0;
    for (int lane = 0; lane < 4; ++lane) bits |= (lanes[lane] ? 1u : 0u) << lane;
    return bits;
#endif
}

// The lanes in which the segment crosses the triangle, by CollisionTriangle::IntersectSegment
// step for step, with the fraction of each crossing. The planes and corners are given lane by
// lane (corner k of lane i at x[k][i]).
struct Segment4 {
    Floats StartX, StartY, StartZ, MoveX, MoveY, MoveZ;
};
[[gnu::always_inline]] inline unsigned CrossedLanes(const Segment4& s, const float* normalX,
                                                    const float* normalY, const float* normalZ,
                                                    const float* d, const float (*x)[4],
                                                    const float (*y)[4], const float (*z)[4],
                                                    unsigned lanes, float* fractions) {
    Floats nx = Load(normalX), ny = Load(normalY), nz = Load(normalZ);
    Floats startSide = nx * s.StartX + ny * s.StartY + nz * s.StartZ + Load(d);
    Floats approach = nx * s.MoveX + ny * s.MoveY + nz * s.MoveZ;
    Floats endSide = startSide + approach;
    Floats zero = Splat(0);
    Lanes oneSide =
        ((startSide > zero) & (endSide > zero)) | ((startSide < zero) & (endSide < zero));
    lanes &= ~LaneBits(oneSide);
    if (!lanes) return 0;
    Floats t = -startSide / approach;
    Lanes miss = (Abs(approach) < Splat(0.000001f)) | (t < zero) | (t > Splat(1));
    Floats px = s.StartX + s.MoveX * t, py = s.StartY + s.MoveY * t, pz = s.StartZ + s.MoveZ * t;
    for (int k = 0; k < 3; ++k) {
        int next = (k + 1) % 3;
        Floats ax = Load(x[k]), ay = Load(y[k]), az = Load(z[k]);
        Floats ex = Load(x[next]) - ax, ey = Load(y[next]) - ay, ez = Load(z[next]) - az;
        Floats qx = px - ax, qy = py - ay, qz = pz - az;
        Floats side =
            (ey * qz - ez * qy) * nx + (ez * qx - ex * qz) * ny + (ex * qy - ey * qx) * nz;
        Floats limit = Splat(-EdgeInsideSlack) * (ex * ex + ey * ey + ez * ez);
        miss |= side < limit;
    }
    std::memcpy(fractions, &t, sizeof t);
    return lanes & ~LaneBits(miss);
}

}  // namespace w9::four_lanes
