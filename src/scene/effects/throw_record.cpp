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
    PutVector(out, record.First);
    PutVector(out, record.Second);
    out.I32(record.ValueA);
    out.I32(record.ValueB);
    PutVector(out, record.Third);
    out.U8(record.Flag ? 1 : 0);
    return out.Take();
}

std::optional<ThrowRecord> UnpackThrowRecord(std::span<const std::uint8_t> payload) {
    if (payload.size() < ThrowRecord::PackedSize) return std::nullopt;
    ByteReader in(payload.first(ThrowRecord::PackedSize), "throw message");
    ThrowRecord record;
    record.First = GetVector(in);
    record.Second = GetVector(in);
    record.ValueA = in.I32();
    record.ValueB = in.I32();
    record.Third = GetVector(in);
    record.Flag = in.U8() != 0;
    if (!in.Ok()) return std::nullopt;
    return record;
}

}  // namespace w9
