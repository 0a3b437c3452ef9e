// The remembered camera pose that the camera and every character keep.
#include "save/records/camera_records.h"

#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

namespace {

bool ReadPoint(TextReader& in, std::string_view key, Vector3& point) {
    if (!in.TestKeyword(key)) return false;
    point = in.GetVector3();
    return std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
}

}  // namespace

void WriteCameraPose(const CameraPoseRecord& pose, TextStream& out) {
    out.WriteKeyword("Pos");
    out.WriteVector3(pose.Pos);
    out.WriteKeyword("Angle");
    out.WriteVector3(pose.Angle);
    out.WriteKeyword("Status");
    out.WriteInt(pose.Status);
    out.WriteKeyword("AutomaticOffsetValid");
    out.WriteByte(pose.AutomaticOffsetValid ? 1 : 0);
    if (!pose.AutomaticOffsetValid) return;
    out.WriteKeyword("AutomaticPos");
    out.WriteVector3(pose.AutomaticPos);
    out.WriteKeyword("AutomaticAngle");
    out.WriteVector3(pose.AutomaticAngle);
}

bool ReadCameraPose(CameraPoseRecord& pose, TextReader& in) {
    if (!ReadPoint(in, "Pos", pose.Pos) || !ReadPoint(in, "Angle", pose.Angle)) return false;
    if (!in.TestKeyword("Status")) return false;
    pose.Status = in.GetInt();
    if (!in.TestKeyword("AutomaticOffsetValid")) return false;
    pose.AutomaticOffsetValid = in.GetInt() != 0;
    if (!pose.AutomaticOffsetValid) return true;
    return ReadPoint(in, "AutomaticPos", pose.AutomaticPos) &&
           ReadPoint(in, "AutomaticAngle", pose.AutomaticAngle);
}

}  // namespace w9
