// The player's camera as the clock and the frame routines drive it.
#pragma once

#include <optional>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "scene/render/camera_view.h"

namespace w9 {

class Camera;

// The one camera; null before the world is set up and after shutdown.
Camera* FindCamera();

// A sub-window of the main HUD (inventory, ground items, ...) is open.
bool IsHudWindowOpen();
bool CameraPathRunning();
void DeleteCameraPath();
// Advances the running camera path; answers whether it has ended.
bool AdvanceCameraPath(float realFrameTime);
// The free camera's move for a tick of the clock (keys, screen edges, mouse look); answers
// whether the camera rests, that is no key, edge or mouse look moved it.
bool UpdateCamera(float realFrameTime);
// The camera's view matrix, rebuilt from its pose.
Matrix4 BuildViewMatrix();
// The world's projection: the camera's field of view, from 0.3 m to 2 km; before the camera
// exists its starting field of view stands in.
Matrix4 WorldProjection();
// The frame's view, made from the camera's pose and kept as the frame's (CurrentCameraView)
// until the next frame makes its own. Made once a frame, after the step and before the drawing.
CameraView FrameCameraView();
// Keeps a view made elsewhere as the frame's, as a picture drawn from an eye of its own does.
void KeepCameraView(const CameraView& view);
void StepAutoCamera(float gameFrameTime, float realFrameTime);
// The automatic-camera rule asks for a pause when it is raised.
bool CameraRulePauses(int rule);
// Events of the automatic camera (their stored kinds).
namespace camera_event {
inline constexpr int ManualSelect = 0;
inline constexpr int OutOfActions = 1;
inline constexpr int Exploded = 2;
inline constexpr int Wounded = 3;
inline constexpr int NewEnemy = 4;
inline constexpr int OldEnemy = 5;
inline constexpr int UnderFire = 6;
inline constexpr int KilledEnemy = 7;
inline constexpr int Fires = 8;
inline constexpr int Grenade = 9;
inline constexpr int NewSound = 10;
inline constexpr int NoTarget = 11;
}  // namespace camera_event
// Raises an event of the automatic camera for a character (by id), another and a duration, with
// the place of a grenade or a noise.
void QueueAutoCameraEvent(int event, int character, int other, float seconds,
                          std::optional<Vector3> point = std::nullopt);
// The values of a new level (also when a level is left); the bounds follow the loaded level.
void ResetCamera();
// Radians the mouse look turns the camera per pixel of pointer movement.
void SetMouseLookSensitivity(float radiansPerPixel);
void FreeAutoCameraEvents();
// What the pause key frees when it lifts the hard pause: the sightings stay, so that the rest of
// a group that comes into view with the enemy that raised the pause does not raise it again.
void FreeAutoCameraEventsButSightings();

// Explosions shake the camera once per id; the tactical frame applies the shakes.
void AddCameraShake(const Vector3& position, float amplitude, float duration, int id);
void ShakeCamera(float gameFrameTime);
void ClearCameraShakes();
// Stops what moves the camera and flies it to the eye and angles (pitch, yaw and roll as x, y and
// z), looking at the focus on the way; the pose it leaves is remembered for the jump back.
void StartCameraFlight(const Vector3& eye, const Vector3& angles, const Vector3& focus);
// Flies back to the pose the player remembered, remembering the current one.
void ReturnCameraToRememberedPose();

}  // namespace w9
