// A vector as three little-endian floats, x then y then z: the way binary records store places,
// directions and velocities.
#pragma once

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/math/vector.h"

namespace w9 {

inline Vector3 ReadVector3(ByteReader& in) {
    Vector3 v;
    v.X = in.F32();
    v.Y = in.F32();
    v.Z = in.F32();
    return v;
}

inline void WriteVector3(ByteWriter& out, const Vector3& v) {
    out.F32(v.X);
    out.F32(v.Y);
    out.F32(v.Z);
}

}  // namespace w9
