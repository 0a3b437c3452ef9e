#include "scene/effects/throw_record.h"

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/vector_fields.h"

namespace w9 {
std::vector<std::uint8_t> PackThrowRecord(const ThrowRecord& record) {
    ByteWriter out;
    WriteVector3(out, record.ReleasePoint);
    WriteVector3(out, record.LandingPoint);
    out.I32(record.GroundObjectId);
    out.F32(record.Spin);
    out.I32(record.DoNotSetup);
    WriteVector3(out, record.Velocity);
    return out.Take();
}

std::optional<ThrowRecord> UnpackThrowRecord(std::span<const std::uint8_t> payload) {
    if (payload.size() < ThrowRecord::PackedSize) return std::nullopt;
    ByteReader in(payload.first(ThrowRecord::PackedSize), "throw message");
    ThrowRecord record;
    record.ReleasePoint = ReadVector3(in);
    record.LandingPoint = ReadVector3(in);
    record.GroundObjectId = in.I32();
    record.Spin = in.F32();
    record.DoNotSetup = in.I32();
    record.Velocity = ReadVector3(in);
    if (!in.Ok()) return std::nullopt;
    return record;
}

}  // namespace w9
