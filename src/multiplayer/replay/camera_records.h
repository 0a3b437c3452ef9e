// The camera's path beside the events of a game record, so that a replay shows what the player
// saw. While recording the camera is sampled once a second or as soon as it has moved by more
// than a metre or turned by more than three degrees; a replay moves the camera along the samples,
// in between them by interpolation, and can record a new path over the old one as it passes.
// The ".rcm" form: the records in order, 28 bytes each (little-endian): float delay (seconds since
// the previous record), position x, y, z, and the pitch, yaw and roll in radians.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/vector.h"

namespace w9 {

// The eye and its angles: pitch, yaw and roll as x, y and z (radians).
struct CameraPose {
    Vector3 Position;
    Vector3 Angles;
};

struct CameraRecord {
    static constexpr std::size_t PackedBytes = 28;

    CameraPose Pose;
    // Seconds since the previous record.
    float Delay = 0;

    static CameraRecord FromPose(const CameraPose& pose) { return {pose, 0}; }
    // A coordinate more than a metre away, or an angle more than three degrees off.
    bool Differs(const CameraPose& camera) const;
};

// The pose at the time since the record on the way to the next one; the angles turn the short
// way round. A next record without delay stands for itself.
CameraPose PoseBetween(const CameraRecord& record, const CameraRecord& next, float time);

std::vector<std::uint8_t> PackCameraRecords(const std::list<CameraRecord>& records);

struct CameraRecordsResult {
    std::list<CameraRecord> Records;
    std::optional<FileError> Error;
};

// Reads the ".rcm" form; a length that is not a whole number of records or a value that is not
// a finite number refuses it whole.
CameraRecordsResult UnpackCameraRecords(std::span<const std::uint8_t> bytes,
                                        const std::string& fileName);

// The samples of one record with the cursor of their playback.
class CameraTrack {
public:
    const std::list<CameraRecord>& Records() const { return m_Records; }
    void SetRecords(std::list<CameraRecord> records);
    void Clear();
    // Back to the start of playback: no record reached yet.
    void Rewind();

    // One step of sampling: t seconds passed and the camera stands at the pose. first: the
    // recording's first step, which always samples. edit: a new path is laid over the old one
    // during playback.
    void Sample(const CameraPose& camera, float t, bool first, bool edit);
    // One step of playback by t seconds; the pose to give the camera while following it, none
    // before the first record is reached (or with follow off).
    std::optional<CameraPose> Advance(float t, bool edit, bool follow);

private:
    using Cursor = std::list<CameraRecord>::iterator;

    std::list<CameraRecord> m_Records;
    // The record last reached; end() before the first.
    Cursor m_Cursor = m_Records.end();
    // Seconds since the last sample.
    float m_Accumulator = 0;
    // Playback seconds since the cursor.
    float m_Time = 0;
};

}  // namespace w9
