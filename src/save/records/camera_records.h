// The camera in a save: the running automatic movement ("AutoMovement" and its check points) and
// the camera's place ("Camera": position, angles, direction, the remembered position).
#pragma once

namespace w9 {

class SaveReadContext;
class TextStream;

// "AutoMovement" with the byte, and the movement's points when one runs in a loaded level.
void WriteCameraMovementBlock(TextStream& out);
void ReadCameraMovementBlock(SaveReadContext& load);
// "Camera" with a loaded level; nothing without one.
void WriteCameraBlock(TextStream& out);
// Reads "Camera" when it follows; the camera then counts as placed.
void ReadCameraBlock(SaveReadContext& load);

}  // namespace w9
