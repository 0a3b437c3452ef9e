// The player's camera as the clock and the frame routines drive it.
#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

class Camera;

// The one camera; null before the controller is created and after shutdown.
Camera* FindCamera();
void CreateCamera();
void DeleteCamera();

// A sub-window of the main HUD (inventory, ground items, ...) is open.
bool IsHudWindowOpen();
bool CameraPathRunning();
void DeleteCameraPath();
// Advances the running camera path; answers whether it has ended.
bool AdvanceCameraPath(float realFrameTime);
// The free camera's move for a tick of the clock (keys, screen edges, mouse look); answers
// whether the camera rests, that is no key, edge or mouse look moved it.
bool UpdateCamera(float realFrameTime);
void AdvanceCameraQueue();
// The camera's view, rebuilt for this frame.
Matrix4 BuildViewMatrix();
void StepAutoCamera(float gameFrameTime, float realFrameTime);
// The automatic-camera rule asks for a pause when it is raised.
bool CameraRulePauses(int rule);
// The player controller's event flag: set while its own orders are carried out, when the
// tutorial events and the throw scatter are held back.
bool PlayerControllerEventFlag();
// Events of the automatic camera (stored values of its rules).
namespace camera_event {
inline constexpr int Exploded = 2;
inline constexpr int Wounded = 3;
inline constexpr int KilledEnemy = 7;
}  // namespace camera_event
// Raises an event of the automatic camera for a character (by id), another and a duration.
void QueueAutoCameraEvent(int event, int character, int other, float seconds);
// The values of a new level (also when a level is left); the bounds follow the loaded level.
void ResetCamera();
void ClearCameraQueue();
void FreeAutoCameraEvents();

// Explosions shake the camera once per id; the tactical frame applies the shakes.
void AddCameraShake(const Vector3& position, float amplitude, float duration, int id);
void ShakeCamera(float gameFrameTime);
void ClearCameraShakes();
// Flies back to the pose the player remembered, remembering the current one.
void ReturnCameraToRememberedPose();

}  // namespace w9
