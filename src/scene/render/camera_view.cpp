#include "scene/render/camera_view.h"

#include <cmath>

#include "control/hud/main_hud.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "world/game_display.h"

namespace w9 {

CameraView MakeCameraView(const Matrix4& view, const Matrix4& projection, int width, int height) {
    CameraView out;
    out.View = view;
    out.Projection = projection;
    out.Eye = Inverse(view).Translation();
    out.Right = view.Column(0);
    out.Up = view.Column(1);
    out.Look = view.Column(2);
    out.Width = width;
    out.Height = height;
    return out;
}

bool IsInsideViewSides(const Vector3& point, const Matrix4& view, const Matrix4& projection) {
    Vector4 clip = Transform(Vector4{point.X, point.Y, point.Z, 1}, view * projection);
    return std::fabs(clip.X) < clip.W && std::fabs(clip.Y) < clip.W;
}

namespace {

// Whether a window of the main HUD covers the point's place on the screen.
bool UnderHud(const CameraView& view, const Vector3& point) {
    MainHud* hud = MainHudWindow();
    if (!hud || hud->Hidden()) return false;
    Vector4 clip = Transform(Vector4{point.X, point.Y, point.Z, 1}, view.ViewProjection());
    if (clip.W <= 0) return false;
    float x = (clip.X / clip.W + 1) * 0.5f * float(view.Width);
    float y = (1 - clip.Y / clip.W) * 0.5f * float(view.Height);
    GuiControl* hit = hud->HitTest(int(x), int(y), true, false);
    return hit && hit != hud->DefaultControl;
}

}  // namespace

bool IsPointInCameraView(const CameraView& view, const Vector3& point, float& distance,
                         bool occlusionCheck, bool hudCheck) {
    if (occlusionCheck) {
        if (const Level* level = CurrentLevel()) {
            TraceResult result;
            if (level->TraceSegment(view.Eye, point, CameraViewTraceMask, trace_mode::None,
                                    result) &&
                result.Hit) {
                distance = 0;
                return false;
            }
        }
    }
    distance = Length(point - view.Eye);
    if (!IsInsideViewSides(point, view.View, view.Projection)) return false;
    return !hudCheck || !UnderHud(view, point);
}

bool IsPointInCameraView(const Vector3& point, float& distance, bool occlusionCheck,
                         bool hudCheck) {
    if (!FindDisplay()) return false;  // nothing is in view without a screen
    return IsPointInCameraView(CurrentCameraView(), point, distance, occlusionCheck, hudCheck);
}

}  // namespace w9
