#include "monster/display/camera_probe.h"

#include "control/camera/game_camera.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/picking.h"
#include "scene/render/camera_view.h"
#include "world/game_display.h"

namespace w9 {
namespace {

constexpr float StandardVerticalFov = 0.7853982f;

}  // namespace

Matrix4 CurrentProjection() {
    GameDisplay* display = FindDisplay();
    // Before there is a device: the camera's own view pyramid.
    if (!display) return Matrix4::PerspectiveFovLH(StandardVerticalFov, 4.0f / 3.0f, 0.1f, 1000.0f);
    return CurrentCameraView().Projection;
}

bool PointInView(const Vector3& point, const Matrix4& view, const Matrix4& projection,
                 const Vector3& eye, bool occlusion) {
    if (!IsInsideViewSides(point, view, projection)) return false;
    if (!occlusion) return true;
    const Level* level = CurrentLevel();
    TraceResult hit;
    return !level || !level->TraceSegment(eye, point, CameraSightMask, trace_mode::None, hit) ||
           !hit.Hit;
}

CameraProbe::CameraProbe(Camera& camera, const Vector3& eye, const Vector3& angles)
    : m_Camera(camera),
      m_SavedPosition(camera.Position()),
      m_SavedAngles{camera.Angles().Pitch, camera.Angles().Yaw, camera.Angles().Roll},
      m_Projection(CurrentProjection()) {
    MoveTo(eye, angles);
}

CameraProbe::~CameraProbe() {
    m_Camera.SetPosition(m_SavedPosition, false);
    m_Camera.SetAngles({m_SavedAngles.X, m_SavedAngles.Y, m_SavedAngles.Z});
    m_Camera.UpdateDerived();
    m_Camera.BuildViewMatrix();
}

void CameraProbe::MoveTo(const Vector3& eye, const Vector3& angles) {
    m_Camera.SetPosition(eye, false);
    m_Camera.SetAngles({angles.X, angles.Y, angles.Z});
    m_Camera.UpdateDerived();
    m_View = m_Camera.BuildViewMatrix();
}

bool CameraProbe::TraceCentre(std::uint32_t mask, std::int32_t mode, TraceResult& result) const {
    const Level* level = CurrentLevel();
    GameDisplay* display = FindDisplay();
    if (!level || !display) return false;
    ScreenView view{m_View, m_Projection, float(display->ScreenWidth()),
                    float(display->ScreenHeight())};
    return TraceScreenPoint(level->Geometry(), view, view.Width * 0.5f, view.Height * 0.5f, mask,
                            mode, result) &&
           result.Hit;
}

}  // namespace w9
