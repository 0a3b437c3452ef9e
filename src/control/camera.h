// The player's camera as the clock and the frame routines drive it.
#pragma once

#include "core/math/matrix.h"

namespace w9 {

// A sub-window of the main HUD (inventory, ground items, ...) is open.
bool IsHudWindowOpen();
bool CameraPathRunning();
void DeleteCameraPath();
// Advances the running camera path; answers whether it has ended.
bool AdvanceCameraPath(float realFrameTime);
// The free camera's move for a frame; answers whether it moved.
bool UpdateCamera(float realFrameTime);
void AdvanceCameraQueue();
// The camera's view, rebuilt for this frame.
Matrix4 BuildViewMatrix();
void StepAutoCamera(float gameFrameTime, float realFrameTime);
// The automatic-camera rule asks for a pause when it is raised.
bool CameraRulePauses(int rule);
void ResetCamera();
void ClearCameraQueue();
void FreeAutoCameraEvents();

}  // namespace w9
