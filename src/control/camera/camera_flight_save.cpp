// The camera's automatic flight in a save, beside the camera: its waypoints and the segment it
// is in.
#include <cmath>
#include <optional>

#include "control/camera.h"
#include "control/camera/camera_path.h"
#include "control/camera/camera_rig.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level_frame.h"
#include "save/game/save_blocks.h"
#include "save/records/camera_records.h"

namespace w9 {

namespace {

// A waypoint that keeps looking at nothing stores this point instead.
constexpr Vector3 NoLookTarget{-4000, -4000, -4000};
// Saved flights are short; more points than this are a damaged file.
constexpr int MostWaypoints = 1000;

Vector3 AsVector(const CameraAngles& angles) { return {angles.Pitch, angles.Yaw, angles.Roll}; }
CameraAngles AsAngles(const Vector3& v) { return {v.X, v.Y, v.Z}; }

bool Finite(const Vector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

void WriteVector(TextStream& out, std::string_view key, const Vector3& value) {
    out.WriteKeyword(key);
    out.WriteVector3(value);
}
void WriteFloat(TextStream& out, std::string_view key, float value) {
    out.WriteKeyword(key);
    out.WriteFloat(value);
}

// Reads the value of a key that must come next; false when it does not, or when a number of it
// is none.
bool ReadVector(TextReader& in, std::string_view key, Vector3& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetVector3();
    return Finite(value);
}
bool ReadFloat(TextReader& in, std::string_view key, float& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetFloat();
    return std::isfinite(value);
}

void WriteWaypoint(TextStream& out, const CameraWaypoint& waypoint) {
    WriteVector(out, "Pos", waypoint.Position);
    WriteVector(out, "Angle", AsVector(waypoint.Angles));
    WriteVector(out, "LinkTo", waypoint.LookTarget.value_or(NoLookTarget));
    WriteFloat(out, "Time", waypoint.Duration);
    WriteFloat(out, "Speed", waypoint.Speed);
}

std::optional<CameraWaypoint> ReadWaypoint(TextReader& in) {
    CameraWaypoint waypoint;
    Vector3 angles, target;
    if (!ReadVector(in, "Pos", waypoint.Position) || !ReadVector(in, "Angle", angles) ||
        !ReadVector(in, "LinkTo", target) || !ReadFloat(in, "Time", waypoint.Duration) ||
        !ReadFloat(in, "Speed", waypoint.Speed)) {
        return std::nullopt;
    }
    waypoint.Angles = NormaliseCameraAngles(AsAngles(angles));
    if (target != NoLookTarget) waypoint.LookTarget = target;
    return waypoint;
}

void WriteFlight(TextStream& out, const CameraPath& path) {
    out.WriteKeyword("CamCheckPoints");
    out.WriteKeyword("Pointsnumber");
    out.WriteInt(static_cast<int>(path.Size()));
    for (const CameraWaypoint& waypoint : path.Waypoints()) WriteWaypoint(out, waypoint);
    CameraSegment segment = path.Segment();
    WriteFloat(out, "Speed", segment.Speed);
    WriteFloat(out, "TimeToArrive", segment.HalfTime);
    WriteFloat(out, "CurrentTime", segment.Elapsed);
    WriteVector(out, "InitialPos", segment.StartPosition);
    WriteVector(out, "Angle", AsVector(segment.StartAngles));
    out.WriteKeyword("IsATurn");
    out.WriteByte(segment.Turn ? 1 : 0);
}

// The flight of a save, from the camera as it stands; null for a damaged record.
std::unique_ptr<CameraPath> ReadFlight(SaveReadContext& load, Camera& camera) {
    TextReader& in = load.In;
    if (!load.Require("CamCheckPoints") || !load.Require("Pointsnumber")) return nullptr;
    int count = load.ReadCount("Pointsnumber", MostWaypoints);
    auto path = std::make_unique<CameraPath>(camera);
    for (int i = 0; i < count && !load.Failed(); ++i) {
        std::optional<CameraWaypoint> waypoint = ReadWaypoint(in);
        if (!waypoint) {
            load.Fail("CamCheckPoints", "a damaged waypoint");
            return nullptr;
        }
        // The format keeps them so: a flight comes back in the reverse order.
        path->Prepend(*waypoint);
    }
    CameraSegment segment;
    Vector3 angles;
    if (load.Failed() || !ReadFloat(in, "Speed", segment.Speed) ||
        !ReadFloat(in, "TimeToArrive", segment.HalfTime) ||
        !ReadFloat(in, "CurrentTime", segment.Elapsed) ||
        !ReadVector(in, "InitialPos", segment.StartPosition) || !ReadVector(in, "Angle", angles) ||
        !in.TestKeyword("IsATurn")) {
        load.Fail("CamCheckPoints", "a damaged flight");
        return nullptr;
    }
    segment.StartAngles = AsAngles(angles);
    segment.Turn = in.GetInt() != 0;
    path->RestoreSegment(segment);
    return path;
}

}  // namespace

void WriteCameraMovementBlock(TextStream& out) {
    const CameraRig* rig = FindCameraRig();
    bool flying = rig && rig->Path && IsLevelLoaded();
    out.WriteKeyword("AutoMovement");
    out.WriteByte(flying ? 1 : 0);
    if (flying) WriteFlight(out, *rig->Path);
}

void ReadCameraMovementBlock(SaveReadContext& load) {
    if (!load.Require("AutoMovement")) return;
    if (load.In.GetInt() == 0) return;
    CameraRig* rig = FindCameraRig();
    if (!rig) return load.Fail("AutoMovement", "no camera to fly");
    DeleteCameraPath();
    if (std::unique_ptr<CameraPath> path = ReadFlight(load, rig->View)) rig->Path = std::move(path);
}

}  // namespace w9
