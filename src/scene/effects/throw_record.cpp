#include "scene/effects/throw_record.h"

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"

namespace w9 {
namespace {

void PutVector(ByteWriter& out, const Vector3& v) {
    out.F32(v.X);
    out.F32(v.Y);
    out.F32(v.Z);
}

Vector3 GetVector(ByteReader& in) {
    Vector3 v;
    v.X = in.F32();
    v.Y = in.F32();
    v.Z = in.F32();
    return v;
}

}  // namespace

std::vector<std::uint8_t> PackThrowRecord(const ThrowRecord& record) {
    ByteWriter out;
    PutVector(out, record.ReleasePoint);
    PutVector(out, record.LandingPoint);
    out.I32(record.GroundObjectId);
    out.F32(record.Spin);
    out.I32(record.DoNotSetup);
    PutVector(out, record.Velocity);
    return out.Take();
}

std::optional<ThrowRecord> UnpackThrowRecord(std::span<const std::uint8_t> payload) {
    if (payload.size() < ThrowRecord::PackedSize) return std::nullopt;
    ByteReader in(payload.first(ThrowRecord::PackedSize), "throw message");
    ThrowRecord record;
    record.ReleasePoint = GetVector(in);
    record.LandingPoint = GetVector(in);
    record.GroundObjectId = in.I32();
    record.Spin = in.F32();
    record.DoNotSetup = in.I32();
    record.Velocity = GetVector(in);
    if (!in.Ok()) return std::nullopt;
    return record;
}

}  // namespace w9
