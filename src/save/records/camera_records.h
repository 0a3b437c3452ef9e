// The camera in a save: the running automatic movement ("AutoMovement" and its check points) and
// the camera's place ("Camera": position, angles, direction, the remembered position).
#pragma once

#include "core/math/vector.h"

namespace w9 {

class SaveReadContext;
class TextReader;
class TextStream;

// A remembered camera pose as the camera and the characters ("LastLookAtMe") keep it: the eye and
// its angles (pitch, yaw and roll), the kind of the pose, and a second pose when there is one.
struct CameraPoseRecord {
    Vector3 Pos;
    Vector3 Angle;
    int Status = 0;
    bool AutomaticOffsetValid = false;
    Vector3 AutomaticPos;
    Vector3 AutomaticAngle;
};

void WriteCameraPose(const CameraPoseRecord& pose, TextStream& out);
// False for a damaged record (a key missing, a value that is no number).
bool ReadCameraPose(CameraPoseRecord& pose, TextReader& in);

// "AutoMovement" with the byte, and the movement's points when one runs in a loaded level.
void WriteCameraMovementBlock(TextStream& out);
void ReadCameraMovementBlock(SaveReadContext& load);
// "Camera" with a loaded level; nothing without one.
void WriteCameraBlock(TextStream& out);
// Reads "Camera" when it follows; the camera then counts as placed.
void ReadCameraBlock(SaveReadContext& load);

}  // namespace w9
