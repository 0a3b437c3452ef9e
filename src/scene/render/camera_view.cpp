#include "scene/render/camera_view.h"

#include <cmath>

#include "control/hud/main_hud.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "world/game_display.h"

namespace w9 {

bool IsInsideViewSides(const Vector3& point, const Matrix4& view, const Matrix4& projection) {
    Vector4 clip = Transform(Vector4{point.X, point.Y, point.Z, 1}, view * projection);
    return std::fabs(clip.X) < clip.W && std::fabs(clip.Y) < clip.W;
}

namespace {

// Whether a window of the main HUD covers the point's place on the screen.
bool UnderHud(const Vector3& point, const Matrix4& view, const Matrix4& projection,
              const GameDisplay& display) {
    MainHud* hud = MainHudWindow();
    if (!hud || hud->Hidden()) return false;
    Vector4 clip = Transform(Vector4{point.X, point.Y, point.Z, 1}, view * projection);
    if (clip.W <= 0) return false;
    float x = (clip.X / clip.W + 1) * 0.5f * float(display.ScreenWidth());
    float y = (1 - clip.Y / clip.W) * 0.5f * float(display.ScreenHeight());
    GuiControl* hit = hud->HitTest(int(x), int(y), true, false);
    return hit && hit != hud->DefaultControl;
}

}  // namespace

bool IsPointInCameraView(const Vector3& point, float& distance, bool occlusionCheck,
                         bool hudCheck) {
    GameDisplay* display = FindDisplay();
    if (!display) return false;
    const gfx::DeviceState& state = display->Device().CurrentState();
    Matrix4 view = FromDeviceMatrix(state.Transforms[int(gfx::Transform::View)]);
    Matrix4 projection = FromDeviceMatrix(state.Transforms[int(gfx::Transform::Projection)]);
    Vector3 eye = Inverse(view).Translation();
    if (occlusionCheck) {
        if (const Level* level = CurrentLevel()) {
            TraceResult result;
            if (level->TraceSegment(eye, point, CameraViewTraceMask, trace_mode::None, result) &&
                result.Hit) {
                distance = 0;
                return false;
            }
        }
    }
    distance = Length(point - eye);
    if (!IsInsideViewSides(point, view, projection)) return false;
    return !hudCheck || !UnderHud(point, view, projection, *display);
}

}  // namespace w9
