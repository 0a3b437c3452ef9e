#include "control/screen_projection.h"

#include "control/player_input.h"
#include "scene/render/camera_view.h"
#include "world/game_display.h"

namespace w9 {
Vector3 ProjectToViewport(const Vector3& point, const Matrix4& viewProjection, int width,
                          int height) {
    Vector3 ndc = TransformCoord(point, viewProjection);
    return {(ndc.X + 1) * 0.5f * float(width), (1 - ndc.Y) * 0.5f * float(height), ndc.Z};
}

bool ProjectToScreen(const Vector3& point, int& x, int& y, bool hudCovers) {
    if (!FindDisplay()) return false;
    const CameraView& view = CurrentCameraView();
    if (!IsInsideViewSides(point, view.View, view.Projection)) return false;
    Vector3 screen = ProjectToViewport(point, view.ViewProjection(), view.Width, view.Height);
    int sx = int(screen.X), sy = int(screen.Y);
    if (hudCovers && IsHudControlAt(sx, sy)) return false;
    x = sx;
    y = sy;
    return true;
}

}  // namespace w9
