#include "control/screen_projection.h"

#include "control/camera.h"
#include "control/player_input.h"
#include "platform/gfx/device.h"
#include "scene/render/camera_view.h"
#include "world/game_display.h"

namespace w9 {
namespace {

Matrix4 DeviceProjection(GameDisplay& display) {
    const gfx::Matrix4& m =
        display.Device().CurrentState().Transforms[int(gfx::Transform::Projection)];
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.M[r][c] = m(r, c);
    return out;
}

}  // namespace

Vector3 ProjectToViewport(const Vector3& point, const Matrix4& viewProjection, int width,
                          int height) {
    Vector3 ndc = TransformCoord(point, viewProjection);
    return {(ndc.X + 1) * 0.5f * float(width), (1 - ndc.Y) * 0.5f * float(height), ndc.Z};
}

bool ProjectToScreen(const Vector3& point, int& x, int& y, bool hudCovers) {
    GameDisplay* display = FindDisplay();
    if (!display) return false;
    Matrix4 view = BuildViewMatrix();
    Matrix4 projection = DeviceProjection(*display);
    if (!IsInsideViewSides(point, view, projection)) return false;
    Vector3 screen = ProjectToViewport(point, view * projection, display->ScreenWidth(),
                                       display->ScreenHeight());
    int sx = int(screen.X), sy = int(screen.Y);
    if (hudCovers && IsHudControlAt(sx, sy)) return false;
    x = sx;
    y = sy;
    return true;
}

}  // namespace w9
