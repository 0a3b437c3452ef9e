// The camera in a save: where it stands and looks, the direction of its moves, the pose the player
// can fly back to, and whether the level's automatic slicing is off. Only a save with a loaded
// level keeps it.
#include <cmath>

#include "control/camera.h"
#include "control/camera/camera_rig.h"
#include "control/camera/game_camera.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "save/game/save_blocks.h"
#include "save/records/camera_records.h"

namespace w9 {

namespace {

Vector3 AsVector(const CameraAngles& angles) { return {angles.Pitch, angles.Yaw, angles.Roll}; }
CameraAngles AsAngles(const Vector3& v) { return {v.X, v.Y, v.Z}; }

bool ReadPoint(SaveReadContext& load, std::string_view key, Vector3& point) {
    if (!load.Require(key)) return false;
    point = load.In.GetVector3();
    if (std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z)) return true;
    load.Fail(key, "a value that is no number");
    return false;
}

}  // namespace

void WriteCameraBlock(TextStream& out) {
    const Camera* camera = FindCamera();
    if (!camera) return;
    out.WriteKeyword("Camera");
    out.WriteKeyword("Pos");
    out.WriteVector3(camera->Position());
    out.WriteKeyword("Angles");
    out.WriteVector3(AsVector(camera->Angles()));
    out.WriteKeyword("MoveDirection");
    out.WriteVector3(camera->MoveDirection());
    out.WriteKeyword("RememberedCameraPosition");
    const RememberedCameraPose& remembered = camera->Remembered;
    WriteCameraPose({remembered.Position, AsVector(remembered.Angles), remembered.Valid ? 1 : 0,
                     remembered.AutomaticOffsetValid, remembered.AutomaticPosition,
                     AsVector(remembered.AutomaticAngles)},
                    out);
    if (camera->DisableAutoSlicing) out.WriteKeyword("DisableAutoSlicing");
}

void ReadCameraBlock(SaveReadContext& load) {
    if (load.Failed() || !load.In.TestKeyword("Camera")) return;
    Vector3 position, angles, direction;
    if (!ReadPoint(load, "Pos", position) || !ReadPoint(load, "Angles", angles) ||
        !ReadPoint(load, "MoveDirection", direction) || !load.Require("RememberedCameraPosition"))
        return;
    CameraPoseRecord pose;
    if (!ReadCameraPose(pose, load.In)) return load.Fail("RememberedCameraPosition", "damaged");
    bool noSlicing = load.In.TestKeyword("DisableAutoSlicing");
    Camera* camera = FindCamera();
    if (!camera) return;
    camera->SetPosition(position, true);
    camera->SetAngles(AsAngles(angles));
    camera->SetMoveDirection(direction);
    camera->Remembered = {pose.Status != 0,     pose.Pos,
                          AsAngles(pose.Angle), pose.AutomaticOffsetValid,
                          pose.AutomaticPos,    AsAngles(pose.AutomaticAngle)};
    camera->DisableAutoSlicing = noSlicing;
    if (CameraRig* rig = FindCameraRig()) rig->LevelPose = false;
}

}  // namespace w9
