// The game's camera, its flight and its shakes, as the clock, the frame routines and the
// controller drive them.
#include <memory>

#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "control/camera/camera_path.h"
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

// The console's "Sensitivity"; the camera's own default until it is set.
float g_MouseLookSensitivity = CameraControls{}.Sensitivity;

// The loaded level as the camera sees it.
class LevelCameraWorld : public CameraWorld {
public:
    bool Blocked(const Vector3& from, const Vector3& to, Vector3* normal) override {
        Level* level = CurrentLevel();
        TraceResult result;
        if (!level ||
            !level->TraceSegment(from, to, trace_mask::CameraBlockers, trace_mode::All, result)) {
            return false;
        }
        if (normal) *normal = result.Normal;
        return true;
    }
    bool Clear(const Vector3& from, const Vector3& to) override {
        Level* level = CurrentLevel();
        if (!level) return true;
        if (ClearDistance(level->Geometry(), from, to) >= Unreached) return false;
        // Sight passes through tree crowns, but a camera flown through one shows nothing but
        // leaves on the way: a flight that would cross a crown goes over it.
        TraceResult result;
        return !level->TraceSegment(from, to, trace_mask::PassThrough, trace_mode::None, result);
    }
    std::optional<Vector3> FirstHit(const Vector3& from, const Vector3& direction) override {
        Level* level = CurrentLevel();
        TraceResult result;
        if (!level || !level->TraceSegment(from, from + direction * Reach, trace_mask::LevelOnly,
                                           trace_mode::None, result)) {
            return std::nullopt;
        }
        return result.Point;
    }
    Vector3 GroundBelow(const Vector3& point) override {
        Level* level = CurrentLevel();
        return level ? ProjectPointToGround(level->Geometry(), point) : point;
    }
    int PieceBelow(const Vector3& point) override {
        Level* level = CurrentLevel();
        TraceResult result;
        if (!level || !level->TraceSegment(point, point - Vector3{0, ZoneDepth, 0},
                                           trace_mask::Ground, trace_mode::None, result)) {
            return -1;
        }
        return result.Piece;
    }
    bool Tutorial() override { return FindGameMode()->Type() == GameType::Tutorial; }
};

struct CameraRig {
    Camera View;
    LevelCameraWorld World;
    std::unique_ptr<CameraPath> Path;
    CameraShaker Shaker;
    const Level* BoundsOf = nullptr;
    CameraView Frame;  // the view of the last frame
};

std::unique_ptr<CameraRig> g_Rig;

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

void SetMouseLookSensitivity(float radiansPerPixel) { g_MouseLookSensitivity = radiansPerPixel; }

void CreateCamera() {
    InitAutoCamera();
    g_Rig = std::make_unique<CameraRig>();
    g_Rig->View.SetWorld(&g_Rig->World);
    if (GameDisplay* display = FindDisplay(); display && display->ScreenHeight() > 0) {
        g_Rig->View.SetAspect(static_cast<float>(display->ScreenWidth()) /
                              static_cast<float>(display->ScreenHeight()));
        g_Rig->View.Reset();
    }
    FrameCameraView();
}

void DeleteCamera() { g_Rig.reset(); }

Camera* FindCamera() { return g_Rig ? &g_Rig->View : nullptr; }

bool CameraPathRunning() { return g_Rig && g_Rig->Path; }

void DeleteCameraPath() {
    if (g_Rig) g_Rig->Path.reset();
}

bool AdvanceCameraPath(float realFrameTime) {
    if (!g_Rig || !g_Rig->Path) return true;
    FollowLevel(*g_Rig);
    bool immediate = Installed<Config>::Get().PositionCameraImmediately;
    bool going = g_Rig->Path->Step(realFrameTime, immediate);
    CameraMoved();
    return !going;
}

bool UpdateCamera(float realFrameTime) {
    if (!g_Rig) return true;
    FollowLevel(*g_Rig);
    GameDisplay* found = FindDisplay();
    if (!found) std::abort();  // the camera is stepped only inside the running program
    GameDisplay& display = *found;
    PlayerController* controller = FindPlayerController();
    CameraControls controls;
    controls.Sensitivity = g_MouseLookSensitivity;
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
    bool rests = g_Rig->View.UpdateKeys(realFrameTime, controls);
    if (!rests) CameraMoved();
    return rests;
}

Matrix4 BuildViewMatrix() {
    if (!g_Rig) return Matrix4::Identity();
    g_Rig->View.UpdateDerived();
    return g_Rig->View.BuildViewMatrix();
}

Matrix4 WorldProjection() {
    constexpr float NearPlane = 0.3f;
    constexpr float FarPlane = 2000.0f;
    constexpr float QuarterPi = 0.7853982f;
    float vertical = QuarterPi;
    float horizontal = QuarterPi * 4.0f / 3.0f;
    if (g_Rig && g_Rig->View.VerticalFov() > 0) {
        vertical = g_Rig->View.VerticalFov();
        horizontal = g_Rig->View.HorizontalFov();
    }
    return Matrix4::PerspectiveFovLH(vertical, horizontal / vertical, NearPlane, FarPlane);
}

CameraView FrameCameraView() {
    GameDisplay* display = FindDisplay();
    int width = display ? display->ScreenWidth() : CameraView{}.Width;
    int height = display ? display->ScreenHeight() : CameraView{}.Height;
    CameraView view = MakeCameraView(BuildViewMatrix(), WorldProjection(), width, height);
    KeepCameraView(view);
    return view;
}

void KeepCameraView(const CameraView& view) {
    if (g_Rig) g_Rig->Frame = view;
}

const CameraView& CurrentCameraView() {
    // No camera: the origin, looking along +z.
    static const CameraView none = MakeCameraView(Matrix4::Identity(), WorldProjection(),
                                                  CameraView{}.Width, CameraView{}.Height);
    return g_Rig ? g_Rig->Frame : none;
}

void ResetCamera() {
    if (!g_Rig) return;
    g_Rig->Path.reset();
    g_Rig->Shaker.Clear();
    g_Rig->View.Reset();
    g_Rig->BoundsOf = nullptr;
    g_Rig->View.SetBoundsFromLevel(0);
    CameraMoved();
}

void AddCameraShake(const Vector3& position, float amplitude, float duration, int id) {
    if (g_Rig) g_Rig->Shaker.AddShake(g_Rig->View, position, amplitude, duration, id);
}

void ShakeCamera(float gameFrameTime) {
    if (g_Rig) g_Rig->Shaker.Update(g_Rig->View, gameFrameTime);
}

void ClearCameraShakes() {
    if (g_Rig) g_Rig->Shaker.Clear();
}

void ZoomCamera(float amount) {
    PlayerController* controller = FindPlayerController();
    if (!g_Rig || !controller) return;
    if (!controller->ZoomsCamera()) return;
    FollowLevel(*g_Rig);
    Vector3 point = controller->GetCursorWorldPoint();
    g_Rig->View.ZoomToward(point, amount, IsCommandKeyDown(KeyCommand::FastCamera));
    CameraMoved();
}

void StartCameraFlight(const Vector3& eye, const Vector3& angles, const Vector3& focus) {
    if (!g_Rig) return;
    FollowLevel(*g_Rig);
    // The pose the player had is the one the jump key flies back to.
    if (!g_Rig->Path) RememberCameraPose(g_Rig->View);
    g_Rig->Path = std::make_unique<CameraPath>(g_Rig->View);
    g_Rig->Path->FindClearPosition(eye, {angles.X, angles.Y, angles.Z}, focus);
}

void ReturnCameraToRememberedPose() {
    if (!g_Rig) return;
    if (std::unique_ptr<CameraPath> path = ReturnToRememberedPose(g_Rig->View)) {
        g_Rig->Path = std::move(path);
    }
}

}  // namespace w9
