// The camera put at another eye for a moment, to ask what it would see from there; it goes back
// when the probe ends. And the view questions those tests ask.
#pragma once

#include <cstdint>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "level/geometry/trace.h"

namespace w9 {

class Camera;
struct TraceResult;

// What may not stand between the camera and what it looks at.
inline constexpr std::uint32_t CameraSightMask = trace_mask::SolidClasses | trace_mask::SeeThrough |
                                                 trace_mask::Models | trace_mask::Unread12 |
                                                 trace_mask::SkipCutAway;

// The projection the scene is drawn with.
Matrix4 CurrentProjection();
// The point lies inside the sides of the view and, with occlusion, no level surface stands
// between the eye and it.
bool PointInView(const Vector3& point, const Matrix4& view, const Matrix4& projection,
                 const Vector3& eye, bool occlusion);

class CameraProbe {
public:
    // Angles: pitch, heading and roll as x, y and z.
    CameraProbe(Camera& camera, const Vector3& eye, const Vector3& angles);
    ~CameraProbe();
    CameraProbe(const CameraProbe&) = delete;
    CameraProbe& operator=(const CameraProbe&) = delete;

    const Matrix4& View() const { return m_View; }
    const Matrix4& Projection() const { return m_Projection; }
    // The level under the screen centre.
    bool TraceCentre(std::uint32_t mask, std::int32_t mode, TraceResult& result) const;
    // Moves the probe on.
    void MoveTo(const Vector3& eye, const Vector3& angles);

private:
    Camera& m_Camera;
    Vector3 m_SavedPosition;
    Vector3 m_SavedAngles;
    Matrix4 m_View;
    Matrix4 m_Projection;
};

}  // namespace w9
