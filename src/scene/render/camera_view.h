// The camera's view of one frame, as a value: the camera makes it once a frame and hands it to
// what draws the frame and to what asks what the frame shows (picking, markers, the sun's flares,
// the camera itself). Also the one visibility question the whole game asks about world points.
#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "level/geometry/trace.h"
#include "level/rooms/clip_volume.h"

namespace w9 {

struct CameraView {
    Matrix4 View = Matrix4::Identity();
    Matrix4 Projection = Matrix4::Identity();
    // The eye and its axes in the world (the columns of the view's rotation, row vectors).
    Vector3 Eye{};
    Vector3 Right{1, 0, 0};
    Vector3 Up{0, 1, 0};
    Vector3 Look{0, 0, 1};
    // The viewport, pixels.
    int Width = 800;
    int Height = 600;

    Matrix4 ViewProjection() const { return View * Projection; }
    ClipVolume Frustum() const { return ClipVolume::FromViewProjection(ViewProjection()); }
};

// The view of a view and a projection matrix on a viewport of width x height pixels.
CameraView MakeCameraView(const Matrix4& view, const Matrix4& projection, int width, int height);

// The view of the frame, as the camera made it last (FrameCameraView); before there is a camera,
// a view from the origin along +z. Routines that draw take the view as a parameter; this answers
// those that run outside the drawing, as input and the simulation do.
const CameraView& CurrentCameraView();

// What the level's trace must not cross between the camera and the point.
inline constexpr unsigned CameraViewTraceMask = trace_mask::SolidClasses | trace_mask::SeeThrough |
                                                trace_mask::Models | trace_mask::Unread12 |
                                                trace_mask::SkipCutAway;

// Whether the point lies in front of the four side planes of the view (each through the eye).
bool IsInsideViewSides(const Vector3& point, const Matrix4& view, const Matrix4& projection);

// The point is in the camera's view: inside the side planes of the view, with occlusionCheck not
// behind level geometry (which writes a distance of 0), and with hudCheck not under a window of
// the main HUD. distance receives the distance from the eye.
bool IsPointInCameraView(const CameraView& view, const Vector3& point, float& distance,
                         bool occlusionCheck, bool hudCheck = false);
// The same in the frame's view.
bool IsPointInCameraView(const Vector3& point, float& distance, bool occlusionCheck,
                         bool hudCheck = false);

}  // namespace w9
