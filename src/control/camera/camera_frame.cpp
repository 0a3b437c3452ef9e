// The game's camera, its flight and its shakes, as the clock, the frame routines and the
// controller drive them.
#include <memory>

#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "control/camera/camera_path.h"
#include "control/camera/camera_rig.h"
#include "control/camera/camera_shake.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "control/input/key_bindings.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "gui/gui_context.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/edge_cost.h"
#include "menus/console_window.h"
#include "platform/system/input_state.h"
#include "world/game_display.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr float Reach = 500.0f;
constexpr float ZoneDepth = 100.0f;
constexpr float Unreached = 1000000.0f;

// The world is seen through the camera's field of view, from 0.3 m to 2 km; without a camera
// its starting field of view stands in.
Matrix4 ProjectionOf(const Camera* camera) {
    constexpr float NearPlane = 0.3f;
    constexpr float FarPlane = 2000.0f;
    constexpr float QuarterPi = 0.7853982f;
    float vertical = QuarterPi;
    float horizontal = QuarterPi * 4.0f / 3.0f;
    if (camera && camera->VerticalFov() > 0) {
        vertical = camera->VerticalFov();
        horizontal = camera->HorizontalFov();
    }
    return Matrix4::PerspectiveFovLH(vertical, horizontal / vertical, NearPlane, FarPlane);
}

// The camera's view as it stands, on the screen (800 x 600 without one).
CameraView ViewOf(Camera& camera) {
    GameDisplay* display = FindDisplay();
    int width = display ? display->ScreenWidth() : CameraView{}.Width;
    int height = display ? display->ScreenHeight() : CameraView{}.Height;
    camera.UpdateDerived();
    return MakeCameraView(camera.BuildViewMatrix(), ProjectionOf(&camera), width, height);
}

}  // namespace

bool LevelCameraWorld::Blocked(const Vector3& from, const Vector3& to, Vector3* normal) {
    Level* level = CurrentLevel();
    TraceResult result;
    if (!level ||
        !level->TraceSegment(from, to, trace_mask::CameraBlockers, trace_mode::All, result)) {
        return false;
    }
    if (normal) *normal = result.Normal;
    return true;
}

bool LevelCameraWorld::Clear(const Vector3& from, const Vector3& to) {
    Level* level = CurrentLevel();
    if (!level) return true;
    if (ClearDistance(level->Geometry(), from, to) >= Unreached) return false;
    // Sight passes through tree crowns, but a camera flown through one shows nothing but
    // leaves on the way: a flight that would cross a crown goes over it.
    TraceResult result;
    return !level->TraceSegment(from, to, trace_mask::PassThrough, trace_mode::None, result);
}

std::optional<Vector3> LevelCameraWorld::FirstHit(const Vector3& from, const Vector3& direction) {
    Level* level = CurrentLevel();
    TraceResult result;
    if (!level || !level->TraceSegment(from, from + direction * Reach, trace_mask::LevelOnly,
                                       trace_mode::None, result)) {
        return std::nullopt;
    }
    return result.Point;
}

Vector3 LevelCameraWorld::GroundBelow(const Vector3& point) {
    Level* level = CurrentLevel();
    return level ? ProjectPointToGround(level->Geometry(), point) : point;
}

int LevelCameraWorld::PieceBelow(const Vector3& point) {
    Level* level = CurrentLevel();
    TraceResult result;
    if (!level || !level->TraceSegment(point, point - Vector3{0, ZoneDepth, 0}, trace_mask::Ground,
                                       trace_mode::None, result)) {
        return -1;
    }
    return result.Piece;
}

bool LevelCameraWorld::Tutorial() { return FindGameMode()->Type() == GameType::Tutorial; }

CameraRig::CameraRig() {
    InitAutoCamera();
    View.SetWorld(&World);
    if (GameDisplay* display = FindDisplay(); display && display->ScreenHeight() > 0) {
        View.SetAspect(static_cast<float>(display->ScreenWidth()) /
                       static_cast<float>(display->ScreenHeight()));
        View.Reset();
    }
    Frame = ViewOf(View);
}

namespace {

// The bounds follow the level; a new level or a camera move makes the cursor trace anew.
void FollowLevel(CameraRig& rig) {
    const Level* level = CurrentLevel();
    if (rig.BoundsOf == level) return;
    rig.BoundsOf = level;
    rig.View.SetBoundsFromLevel(level ? level->Height() : 0);
    if (PlayerController* controller = FindPlayerController()) controller->ForgetCursorTrace();
}

void CameraMoved() {
    if (PlayerController* controller = FindPlayerController()) controller->ForgetCursorTrace();
}

}  // namespace

void SetMouseLookSensitivity(float radiansPerPixel) {
    if (CameraRig* rig = FindCameraRig()) rig->MouseLookSensitivity = radiansPerPixel;
}

Camera* FindCamera() {
    CameraRig* rig = FindCameraRig();
    return rig ? &rig->View : nullptr;
}

bool CameraPathRunning() {
    CameraRig* rig = FindCameraRig();
    return rig && rig->Path;
}

void DeleteCameraPath() {
    CameraRig* rig = FindCameraRig();
    if (rig) rig->Path.reset();
}

bool AdvanceCameraPath(float realFrameTime) {
    CameraRig* rig = FindCameraRig();
    if (!rig || !rig->Path) return true;
    FollowLevel(*rig);
    bool immediate = Installed<Config>::Get().PositionCameraImmediately;
    bool going = rig->Path->Step(realFrameTime, immediate);
    CameraMoved();
    return !going;
}

bool UpdateCamera(float realFrameTime) {
    CameraRig* rig = FindCameraRig();
    if (!rig) return true;
    FollowLevel(*rig);
    GameDisplay* found = FindDisplay();
    if (!found) std::abort();  // the camera is stepped only inside the running program
    GameDisplay& display = *found;
    PlayerController* controller = FindPlayerController();
    CameraControls controls;
    controls.Sensitivity = rig->MouseLookSensitivity;
    // The keyboard is a modal window's or the console's while either is up.
    const Console* console = FindConsole();
    controls.KeysHeld = IsModalLoopRunning() || (console && console->Shown());
    controls.Forward = IsCommandKeyDown(KeyCommand::CameraForward);
    controls.Back = IsCommandKeyDown(KeyCommand::CameraBack);
    controls.Left = IsCommandKeyDown(KeyCommand::CameraLeft);
    controls.Right = IsCommandKeyDown(KeyCommand::CameraRight);
    controls.Up = IsCommandKeyDown(KeyCommand::CameraUp);
    controls.Down = IsCommandKeyDown(KeyCommand::CameraDown);
    controls.Fast = IsCommandKeyDown(KeyCommand::FastCamera);
    controls.EdgeScroll = FindGameMode()->Is(ScreenId::MainHud) && display.Active();
    controls.CursorX = display.Input().Cursor().X();
    controls.CursorY = display.Input().Cursor().Y();
    controls.ScreenWidth = display.ScreenWidth();
    controls.ScreenHeight = display.ScreenHeight();
    controls.RightDown = controller && controller->RightDown() && controller->MouseLook();
    controls.MiddleDown = controller && controller->MiddleDown() && controller->MouseLook();
    controls.AlternativeControl = Installed<Config>::Get().AlternativeControl;
    controls.AltHeld = display.Input().Keys().IsDown(0x12);
    controls.SetCursor = [&display](int x, int y) { display.Input().Cursor().Set(x, y); };
    bool rests = rig->View.UpdateKeys(realFrameTime, controls);
    if (!rests) {
        rig->LevelPose = false;
        CameraMoved();
    }
    return rests;
}

Matrix4 BuildViewMatrix() {
    CameraRig* rig = FindCameraRig();
    if (!rig) return Matrix4::Identity();
    rig->View.UpdateDerived();
    return rig->View.BuildViewMatrix();
}

Matrix4 WorldProjection() {
    CameraRig* rig = FindCameraRig();
    return ProjectionOf(rig ? &rig->View : nullptr);
}

CameraView FrameCameraView() {
    CameraRig* rig = FindCameraRig();
    if (!rig) return CurrentCameraView();
    rig->Frame = ViewOf(rig->View);
    return rig->Frame;
}

void KeepCameraView(const CameraView& view) {
    if (CameraRig* rig = FindCameraRig()) rig->Frame = view;
}

const CameraView& CurrentCameraView() {
    // No camera: the origin, looking along +z.
    static const CameraView none = MakeCameraView(Matrix4::Identity(), WorldProjection(),
                                                  CameraView{}.Width, CameraView{}.Height);
    CameraRig* rig = FindCameraRig();
    return rig ? rig->Frame : none;
}

void ResetCamera() {
    CameraRig* rig = FindCameraRig();
    if (!rig) return;
    rig->Path.reset();
    rig->Shaker.Clear();
    rig->View.Reset();
    // A pose of the level left means nothing in the next.
    rig->View.Remembered.Valid = false;
    rig->LevelPose = true;
    rig->BoundsOf = nullptr;
    rig->View.SetBoundsFromLevel(0);
    CameraMoved();
}

void AddCameraShake(const Vector3& position, float amplitude, float duration, int id) {
    CameraRig* rig = FindCameraRig();
    if (rig) rig->Shaker.AddShake(rig->View, position, amplitude, duration, id);
}

void ShakeCamera(float gameFrameTime) {
    CameraRig* rig = FindCameraRig();
    if (rig) rig->Shaker.Update(rig->View, gameFrameTime);
}

void ClearCameraShakes() {
    CameraRig* rig = FindCameraRig();
    if (rig) rig->Shaker.Clear();
}

void ZoomCamera(float amount) {
    CameraRig* rig = FindCameraRig();
    PlayerController* controller = FindPlayerController();
    if (!rig || !controller) return;
    if (!controller->ZoomsCamera()) return;
    FollowLevel(*rig);
    Vector3 point = controller->GetCursorWorldPoint();
    rig->View.ZoomToward(point, amount, IsCommandKeyDown(KeyCommand::FastCamera));
    rig->LevelPose = false;
    CameraMoved();
}

void StartCameraFlight(const Vector3& eye, const Vector3& angles, const Vector3& focus) {
    CameraRig* rig = FindCameraRig();
    if (!rig) return;
    FollowLevel(*rig);
    // The pose the player had is the one the jump key flies back to.
    if (!rig->Path && !rig->LevelPose) RememberCameraPose(rig->View);
    rig->LevelPose = false;
    rig->Path = std::make_unique<CameraPath>(rig->View);
    rig->Path->FindClearPosition(eye, {angles.X, angles.Y, angles.Z}, focus);
}

void ReturnCameraToRememberedPose() {
    CameraRig* rig = FindCameraRig();
    if (!rig) return;
    if (std::unique_ptr<CameraPath> path = ReturnToRememberedPose(rig->View)) {
        rig->Path = std::move(path);
    }
}

}  // namespace w9
