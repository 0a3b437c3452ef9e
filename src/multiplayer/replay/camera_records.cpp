#include "multiplayer/replay/camera_records.h"

#include <algorithm>
#include <cmath>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/math/angles.h"

namespace w9 {
namespace {

constexpr float NearEnough = 1.0f;            // metres
constexpr float TurnedEnough = 0.05235988f;   // three degrees
constexpr float LongestWithoutSample = 1.0f;  // seconds

// The difference of two angles brought into [-pi, pi].
float ShortTurn(float from, float to) {
    float turn = to - from;
    if (turn > Pi) turn -= TwoPi;
    if (turn < -Pi) turn += TwoPi;
    return turn;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

void WriteVector(ByteWriter& out, const Vector3& v) {
    out.F32(v.X);
    out.F32(v.Y);
    out.F32(v.Z);
}

Vector3 ReadVector(ByteReader& in) {
    Vector3 v;
    v.X = in.F32();
    v.Y = in.F32();
    v.Z = in.F32();
    return v;
}

}  // namespace

bool CameraRecord::Differs(const CameraPose& camera) const {
    const Vector3& p = Pose.Position;
    const Vector3& a = Pose.Angles;
    return std::fabs(p.X - camera.Position.X) > NearEnough ||
           std::fabs(p.Y - camera.Position.Y) > NearEnough ||
           std::fabs(p.Z - camera.Position.Z) > NearEnough ||
           std::fabs(a.X - camera.Angles.X) > TurnedEnough ||
           std::fabs(a.Y - camera.Angles.Y) > TurnedEnough ||
           std::fabs(a.Z - camera.Angles.Z) > TurnedEnough;
}

CameraPose PoseBetween(const CameraRecord& record, const CameraRecord& next, float time) {
    // A next record at the same moment is reached at once rather than divided by zero.
    float f = next.Delay > 0 ? time / next.Delay : 1.0f;
    const CameraPose& from = record.Pose;
    const CameraPose& to = next.Pose;
    CameraPose pose;
    pose.Position = from.Position + (to.Position - from.Position) * f;
    pose.Angles = {from.Angles.X + f * ShortTurn(from.Angles.X, to.Angles.X),
                   from.Angles.Y + f * ShortTurn(from.Angles.Y, to.Angles.Y),
                   from.Angles.Z + f * ShortTurn(from.Angles.Z, to.Angles.Z)};
    return pose;
}

std::vector<std::uint8_t> PackCameraRecords(const std::list<CameraRecord>& records) {
    ByteWriter out;
    for (const CameraRecord& record : records) {
        out.F32(record.Delay);
        WriteVector(out, record.Pose.Position);
        WriteVector(out, record.Pose.Angles);
    }
    return out.Take();
}

CameraRecordsResult UnpackCameraRecords(std::span<const std::uint8_t> bytes,
                                        const std::string& fileName) {
    CameraRecordsResult result;
    ByteReader in(bytes, fileName);
    if (bytes.size() % CameraRecord::PackedBytes != 0) {
        in.FailAt(bytes.size() - bytes.size() % CameraRecord::PackedBytes,
                  "a camera record is cut off");
        result.Error = in.Error();
        return result;
    }
    while (!in.AtEnd()) {
        std::size_t start = in.Offset();
        CameraRecord record;
        record.Delay = in.F32();
        record.Pose.Position = ReadVector(in);
        record.Pose.Angles = ReadVector(in);
        if (!std::isfinite(record.Delay) || record.Delay < 0 || !Finite(record.Pose.Position) ||
            !Finite(record.Pose.Angles)) {
            in.FailAt(start, "a camera record holds a value that is no place, angle or time");
        }
        if (!in.Ok()) {
            result.Records.clear();
            result.Error = in.Error();
            return result;
        }
        result.Records.push_back(record);
    }
    return result;
}

void CameraTrack::SetRecords(std::list<CameraRecord> records) {
    m_Records = std::move(records);
    Rewind();
}

void CameraTrack::Clear() { SetRecords({}); }

void CameraTrack::Rewind() {
    m_Cursor = m_Records.end();
    m_Accumulator = 0;
    m_Time = 0;
}

void CameraTrack::Sample(const CameraPose& camera, float t, bool first, bool edit) {
    m_Accumulator += t;
    bool cursor = m_Cursor != m_Records.end();
    if (!first && m_Accumulator <= LongestWithoutSample && !(cursor && m_Cursor->Differs(camera)))
        return;
    CameraRecord record = CameraRecord::FromPose(camera);
    record.Delay = m_Accumulator;
    // While recording the path grows at its end; a new path during playback goes in before the
    // old path ahead, which keeps its times.
    Cursor after = cursor ? std::next(m_Cursor) : edit ? m_Records.begin() : m_Records.end();
    if (edit && after != m_Records.end())
        after->Delay = std::max(after->Delay - record.Delay, 0.0f);
    m_Cursor = m_Records.insert(after, record);
    m_Accumulator = 0;
    // The new path is where the playback stands now.
    if (edit) m_Time = 0;
}

std::optional<CameraPose> CameraTrack::Advance(float t, bool edit, bool follow) {
    m_Time += t;
    if (m_Cursor == m_Records.end()) {
        if (m_Records.empty() || m_Time < m_Records.front().Delay) return std::nullopt;
        if (edit) {
            // The old path gives way to the new one; what follows keeps its time.
            float passed = m_Time;
            m_Records.pop_front();
            if (!m_Records.empty()) m_Records.front().Delay += passed;
            return std::nullopt;
        }
        m_Time -= m_Records.front().Delay;
        m_Cursor = m_Records.begin();
    }
    for (Cursor next = std::next(m_Cursor); next != m_Records.end() && next->Delay < m_Time;
         next = std::next(m_Cursor)) {
        if (edit) {
            Cursor later = std::next(next);
            if (later != m_Records.end()) later->Delay += next->Delay;
            m_Records.erase(next);
        } else {
            m_Time -= next->Delay;
            m_Cursor = next;
        }
    }
    if (!follow) return std::nullopt;
    Cursor next = std::next(m_Cursor);
    if (next == m_Records.end()) return m_Cursor->Pose;
    return PoseBetween(*m_Cursor, *next, m_Time);
}

}  // namespace w9
