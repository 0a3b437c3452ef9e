#include "scene/render/camera_view.h"

#include <cmath>

#include "app/application.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"

namespace w9 {

bool IsInsideViewSides(const Vector3& point, const Matrix4& view, const Matrix4& projection) {
    Vector4 clip = Transform(Vector4{point.X, point.Y, point.Z, 1}, view * projection);
    return std::fabs(clip.X) < clip.W && std::fabs(clip.Y) < clip.W;
}

bool IsPointInCameraView(const Vector3& point, float& distance, bool occlusionCheck) {
    Application* app = FindApp();
    if (!app) return false;
    const gfx::DeviceState& state = app->Device().CurrentState();
    Matrix4 view = FromDeviceMatrix(state.Transforms[int(gfx::Transform::View)]);
    Matrix4 projection = FromDeviceMatrix(state.Transforms[int(gfx::Transform::Projection)]);
    Vector3 eye = Inverse(view).Translation();
    if (occlusionCheck) {
        if (const Level* level = CurrentLevel()) {
            TraceResult result;
            if (level->TraceSegment(eye, point, CameraViewTraceMask, 0, result) && result.Hit) {
                distance = 0;
                return false;
            }
        }
    }
    distance = Length(point - eye);
    return IsInsideViewSides(point, view, projection);
}

}  // namespace w9
