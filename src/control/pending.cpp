// Neutral bodies of the player control's operations that are not written yet.
#include "control/camera.h"
#include "control/controller_mode.h"
#include "control/player_input.h"
#include "control/talk.h"

namespace w9 {

ControllerMode CurrentControllerMode() { return ControllerMode::None; }
void ChangeControllerMode(ControllerMode) {}
void PushControllerMode() {}
void PopControllerMode() {}
bool StartTalkWhenReady() { return false; }

bool IsHudWindowOpen() { return false; }
void QueueAutoCameraEvent(int, int, int, float) {}
bool CameraPathRunning() { return false; }
void DeleteCameraPath() {}
bool AdvanceCameraPath(float) { return true; }
bool UpdateCamera(float) { return false; }
void AdvanceCameraQueue() {}
Matrix4 BuildViewMatrix() { return Matrix4::Identity(); }
void StepAutoCamera(float, float) {}
bool CameraRulePauses(int) { return false; }
void ResetCamera() {}
void ClearCameraQueue() {}
void FreeAutoCameraEvents() {}

void HandleControllerInput(int) {}
void SetLastKey(int) {}
void SetMouseButton(MouseButton, bool) {}
void SetMouseLook(bool) {}
void JerkCursor(int, int) {}
std::string KeyNameForCommand(int) { return {}; }
bool TakeTurningCentreUnderCursor() { return false; }
bool MouseBlocked() { return false; }
void ReleaseTakeButtonOfKey(int) {}
void UpdateControllerFrame() {}
void DrawControllerCursor() {}
void ControllerFrameStep() {}
void DrawItemModelView() {}
void ZoomCamera(float) {}
bool ScrollHudPanel(float) { return false; }
void ResetPlayerController() {}
void ClearSkillHighlighter() {}
void CreatePlayerController() {}
void LoadHudPictures() {}
void CreateSkillHighlighter() {}
void DeletePlayerController() {}
void DeleteSkillHighlighter() {}
void DrawLoadingScreen(float) {}
void ShowHudControl(std::string_view, bool, bool) {}
void BlinkHudControl(std::string_view, float, float) {}
void ClickHudControl(std::string_view) {}
bool IsHudControlAt(int, int) { return false; }
void ShowSlowMotionIndicator(bool) {}

}  // namespace w9
