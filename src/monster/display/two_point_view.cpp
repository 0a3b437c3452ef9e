// The views remembered when the player orders or leaves a character, and the view that shows a
// character together with a second point.
#include <cmath>
#include <optional>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/math/angles.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/display/camera_probe.h"
#include "monster/display/camera_views.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

constexpr float NearCamera = 30.0f;
constexpr float NearPoint = 20.0f;
constexpr float FollowFactor = 1.3f;
constexpr float WellVisible = 60.0f;
constexpr float ProbeHeight = 200.0f;
constexpr float SideReach = 15.0f;
constexpr int PlacementPasses = 5;

ViewAngles AnglesOf(const Camera& camera) {
    return {camera.Angles().Pitch, camera.Angles().Yaw, camera.Angles().Roll};
}

// The body centre is in the camera's present view and nothing of the level hides it.
bool VisibleFromCamera(const MonsterCameraViews& views) { return views.IsSeenByCamera(true); }

// The height of the first ceiling straight above the point, if any.
std::optional<float> CeilingAbove(const Vector3& from) {
    const Level* level = CurrentLevel();
    TraceResult hit;
    if (!level ||
        !level->TraceSegment(from, from + Vector3{0, ProbeHeight, 0}, trace_mask::SolidClasses,
                             trace_mode::None, hit) ||
        !hit.Hit)
        return std::nullopt;
    return hit.Point.Y;
}

// The eye stays under the ceilings above both points and not above the camera's height.
float TwoPointHeightLimit(const Vector3& a, const Vector3& b, float cameraHeight) {
    std::optional<float> aboveA = CeilingAbove(a);
    float limit = !aboveA || *aboveA > cameraHeight ? cameraHeight : *aboveA - 0.1f;
    if (std::optional<float> aboveB = CeilingAbove(b); aboveB && *aboveB < limit)
        limit = *aboveB - 0.1f;
    return limit;
}

bool Probe(const Vector3& from, const Vector3& to) {
    const Level* level = CurrentLevel();
    TraceResult hit;
    return level &&
           level->TraceSegment(from, to, trace_mask::SolidClasses | trace_mask::Models,
                               trace_mode::SceneObjects, hit) &&
           hit.Hit;
}

}  // namespace

ViewAngles MonsterCameraViews::CameraAnglesFrom(const Vector3& eye) const {
    const Vector3 position = SelfOf(*this).Position();
    Vector3 centre = BodyCentre();
    float horizontal = std::hypot(position.X - eye.X, position.Z - eye.Z);
    float pitch = horizontal > 0 ? -std::atan((eye.Y - centre.Y) / horizontal)
                                 : (eye.Y > centre.Y ? MinWaypointPitch : 0.0f);
    return {pitch, HeadingTo(eye, {position.X, eye.Y, position.Z}), 0};
}

void MonsterCameraViews::RememberSelectionView() {
    Camera* camera = FindCamera();
    if (!camera) return;
    const Vector3 position = SelfOf(*this).Position();
    if (VisibleFromCamera(*this) && VectorDistance(camera->Position(), position) < NearCamera) {
        m_LastLookAtMe.HasSecond = true;
        m_LastLookAtMe.SecondAngles = AnglesOf(*camera);
        m_LastLookAtMe.SecondEye = camera->Position() - position;
    } else {
        m_LastLookAtMe.HasSecond = false;
    }
}

void MonsterCameraViews::UpdateCameraSight(const Vector3& point, RememberedViewKind kind) {
    Camera* camera = FindCamera();
    if (!camera) return;
    const Monster& self = SelfOf(*this);
    CameraViewRecord& view = m_LastLookAtMe;
    float toCharacter = VectorDistance(camera->Position(), self.Position());
    float toPoint = VectorDistance(camera->Position(), point);
    bool visible = VisibleFromCamera(*this);
    if (toPoint > NearPoint && (toCharacter > NearCamera || !visible)) {
        // Only whether the stored view still shows the point.
        if (view.Kind == RememberedViewKind::Absolute &&
            (VectorDistance(view.Eye, point) > NearPoint ||
             !TestCameraView(point, view.Eye, view.Angles, true, &self, true)))
            view.Kind = RememberedViewKind::None;
        return;
    }
    if (!visible) {
        view.Kind = RememberedViewKind::None;
        return;
    }
    if (FollowFactor * toPoint > toCharacter || kind == RememberedViewKind::Relative) {
        view.Kind = RememberedViewKind::Relative;
        view.Angles = AnglesOf(*camera);
        view.Eye = camera->Position() - self.Position();
    } else if (toPoint > NearPoint) {
        view.Kind = RememberedViewKind::None;
    } else {
        view.Kind = kind == RememberedViewKind::AbsoluteKept ? RememberedViewKind::AbsoluteKept
                                                             : RememberedViewKind::Absolute;
        view.Angles = AnglesOf(*camera);
        view.Eye = camera->Position();
    }
}

CameraPlacement PlaceCameraForTwoPoints(const Vector3& a, const Vector3& b, float heightLimit,
                                        float ax, float ay, float bx, float by) {
    CameraPlacement out;
    Camera* camera = FindCamera();
    if (!camera) return out;
    Matrix4 projection = CurrentProjection();
    float y = std::min(heightLimit, camera->BoundsMax().Y);
    if (y < a.Y + 0.2f) y = a.Y + 0.2f;
    out.Eye = {a.X, y, a.Z};
    out.Angles = {MinWaypointPitch, HeadingTo(out.Eye, b), 0};
    CameraProbe probe(*camera, out.Eye, out.Angles);
    // The direction of a's pixel in the camera's frame.
    float first = projection.M[0][0] != 0 ? projection.M[0][0] : 1.0f;
    float second = projection.M[1][1] != 0 ? projection.M[1][1] : 1.0f;
    float vx = (2 * ax - 1) / first;
    float vy = -(2 * ay - 1) / second;
    for (int pass = 0; pass < PlacementPasses; ++pass) {
        Matrix4 frame = Inverse(probe.View());
        Vector3 c = frame.Translation();
        Vector3 r = c + (frame.Row(1) * vy + frame.Row(0) * vx + frame.Row(2)) * 1000.0f;
        if (r.Y < a.Y && c.Y != r.Y) r = c + (r - c) * ((c.Y - a.Y) / (c.Y - r.Y));
        out.Eye += a - r;
        out.Angles.X = PitchTo(out.Eye, b) - (1 - 2 * by) * camera->VerticalFov() * 0.5f;
        out.Angles.Y = HeadingTo({out.Eye.X, b.Y, out.Eye.Z}, b) -
                       (1 - 2 * bx) * camera->HorizontalFov() * 0.5f;
        out.Angles.Z = 0;
        probe.MoveTo(out.Eye, out.Angles);
    }
    return out;
}

bool MonsterCameraViews::ShowCharacterAndPoint(const Vector3& point, bool pointFirst,
                                               const Monster* other, bool lastResort) const {
    Camera* camera = FindCamera();
    if (!camera) return false;
    const Monster* self = &SelfOf(*this);
    const Vector3 centre = BodyCentre();
    const Vector3 a = pointFirst ? point : centre;
    const Vector3 b = pointFirst ? centre : point;
    const Monster* aOwner = pointFirst ? other : self;
    const Monster* bOwner = pointFirst ? self : other;

    Vector3 eye = camera->Position();
    ViewAngles angles = AnglesOf(*camera);
    if (TestCameraView(a, eye, angles, true, aOwner, true) &&
        TestCameraView(b, eye, angles, true, bOwner, true) &&
        (VectorDistance(eye, a) < WellVisible || VectorDistance(eye, b) < WellVisible))
        return true;

    float limit = TwoPointHeightLimit(a, b, camera->Position().Y);

    Vector3 u = b - a;
    u = LengthSquared(u) > 0 ? Normalize(u) : Vector3{0, 0, 1};
    Vector3 side = Vector3{-u.Z, 0, u.X} * SideReach;
    bool rightHit = Probe(a, a + side);
    bool leftHit = Probe(a, a - side);
    if (!rightHit && !leftHit) {
        rightHit = Probe(b, b - side);
        leftHit = Probe(b, b + side);
    }

    auto passes = [&](const CameraPlacement& view) {
        return TestCameraView(a, view.Eye, view.Angles, true, aOwner, true) &&
               TestCameraView(b, view.Eye, view.Angles, false, bOwner, true);
    };
    auto fly = [](const CameraPlacement& view) {
        StartCameraFlight(view.Eye, view.Angles, GetScreenCentrePoint(view.Eye, view.Angles));
        return true;
    };
    if (leftHit || !rightHit) {
        CameraPlacement view =
            PlaceCameraForTwoPoints(a, b, limit, 0.7959f, 0.59375f, 0.168f, 0.203f);
        if (passes(view)) return fly(view);
    }
    if (rightHit) {
        CameraPlacement view =
            PlaceCameraForTwoPoints(a, b, limit, 0.23535f, 0.664f, 0.859375f, 0.21615f);
        if (passes(view)) return fly(view);
    }
    CameraPlacement view = PlaceCameraForTwoPoints(a, b, limit, 0.5f, 0.65885f, 0.5f, 0.207f);
    if (lastResort || passes(view)) return fly(view);
    return false;
}

}  // namespace w9
