#include "monster/display/camera_views.h"

#include <array>
#include <cmath>
#include <limits>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/math/angles.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/model_hidden.h"
#include "model/model_instance.h"
#include "monster/display/camera_probe.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {
namespace {

constexpr float NearCamera = 30.0f;
constexpr float ProbeHeight = 200.0f;
constexpr std::uint32_t SolidMask = trace_mask::SolidClasses;
constexpr std::uint32_t SightMask = trace_mask::SolidClasses | trace_mask::Models;
constexpr float FloorNormal = 0.9f;
constexpr float Deg30 = -0.5234941f, Deg45 = -0.7852411f, Deg60 = -1.0469881f, Deg82 = -1.4277111f;
// How high above a character the camera stands when nothing better is known.
constexpr float DefaultViewHeight = 10.0f;

// Whether the character's model would be drawn, its hidden state brought up to date first.
bool ModelShown(const Monster* character) {
    if (!character) return true;
    ModelInstance* model = character->Model();
    if (!model) return true;
    UpdateMonsterModelHidden(*character, *model);
    return model->Visible;
}

bool Trace(const Vector3& from, const Vector3& to, std::uint32_t mask, std::int32_t mode,
           TraceResult& result) {
    const Level* level = CurrentLevel();
    return level && level->TraceSegment(from, to, mask, mode, result) && result.Hit;
}

// The highest the camera may stand above the target: under the first ceiling above it, and not
// above the camera's present height.
float HeightLimitAbove(const Vector3& target, float cameraHeight) {
    TraceResult hit;
    if (!Trace(target, target + Vector3{0, ProbeHeight, 0}, SolidMask, trace_mode::None, hit) ||
        hit.Point.Y > cameraHeight)
        return cameraHeight;
    return hit.Point.Y - 0.1f;
}

// The size of a level piece that a probe hit: the largest horizontal extent of its half axes.
float PieceSize(std::int32_t piece) {
    const Level* level = CurrentLevel();
    if (!level || piece < 0) return 0;
    BoundingBox box = level->Geometry().PieceBounds(piece);
    float hx = (box.Max.X - box.Min.X) * 0.5f, hz = (box.Max.Z - box.Min.Z) * 0.5f;
    return std::max(hx * hx, hz * hz);
}

// The camera may stand at the eye: over the level, inside the bounds it is kept to.
bool WithinCameraReach(const Camera& camera, const Vector3& eye) {
    const Vector3& low = camera.BoundsMin();
    const Vector3& high = camera.BoundsMax();
    return eye.X >= low.X && eye.X <= high.X && eye.Z >= low.Z && eye.Z <= high.Z;
}

}  // namespace

Vector3 MonsterCameraViews::BodyCentre() const {
    const Monster& self = SelfOf(*this);
    const BoundingBox& box = self.CollisionBox();
    return self.Position() + Vector3{0, (box.Max.Y - box.Min.Y) * 0.5f, 0};
}

bool MonsterCameraViews::IsSeenByCamera(bool testOcclusion) const {
    Camera* camera = FindCamera();
    if (!camera) return false;
    Vector3 centre = BodyCentre();
    Matrix4 view = camera->BuildViewMatrix();
    if (!PointInView(centre, view, CurrentProjection(), camera->Position(), testOcclusion))
        return false;
    TraceResult hit;
    return !Trace(camera->Position(), centre, CameraSightMask, trace_mode::None, hit);
}

bool MonsterCameraViews::IsInCameraView() const {
    Camera* camera = FindCamera();
    if (!camera) return false;
    return PointInView(BodyCentre(), camera->BuildViewMatrix(), CurrentProjection(),
                       camera->Position(), false);
}

bool MonsterCameraViews::IsNearCamera() const {
    Camera* camera = FindCamera();
    return camera && VectorDistance(camera->Position(), SelfOf(*this).Position()) <= NearCamera;
}

bool MonsterCameraViews::TestCameraView(const Vector3& target, const Vector3& eye,
                                        const ViewAngles& angles, bool checkScreenCentre,
                                        const Monster* character, bool checkModel) const {
    Camera* camera = FindCamera();
    if (!camera) return false;
    // A camera sent beyond the edge of the level is held back at the edge, from where it shows
    // the character elsewhere on the screen than the view was chosen for.
    if (!WithinCameraReach(*camera, eye)) return false;
    CameraProbe probe(*camera, eye, angles);
    bool modelShown = !checkModel || ModelShown(character);
    if (!modelShown || !PointInView(target, probe.View(), probe.Projection(), eye, true))
        return false;
    if (checkScreenCentre) {
        TraceResult hit;
        // Looking down onto a floor above the target.
        if (probe.TraceCentre(SolidMask, trace_mode::None, hit) && hit.Normal.Y > FloorNormal &&
            hit.Point.Y > target.Y)
            return false;
    }
    return true;
}

bool MonsterCameraViews::TestCameraViewOfBody(const Vector3& eye, const ViewAngles& angles,
                                              bool checkModel) const {
    return TestCameraView(BodyCentre(), eye, angles, true, &SelfOf(*this), checkModel);
}

Vector3 GetScreenCentrePoint(const Vector3& eye, const ViewAngles& angles) {
    Camera* camera = FindCamera();
    if (!camera) return eye;
    CameraProbe probe(*camera, eye, angles);
    TraceResult hit;
    if (probe.TraceCentre(SightMask, trace_mode::SceneObjects, hit)) return hit.Point;
    return eye + camera->Look() * 500.0f;
}

CameraPlacement PlaceCameraForTarget(const Vector3& target, float screenX, float screenY,
                                     const Vector3& direction, float heightLimit) {
    Camera* camera = FindCamera();
    float ceiling = camera ? camera->BoundsMax().Y : 20.0f;
    float horizontalFov = camera ? camera->HorizontalFov() : 1.0471976f;
    float verticalFov = camera ? camera->VerticalFov() : 0.7853982f;
    Vector3 d{direction.X, 0, direction.Z};
    d = LengthSquared(d) > 0 ? Normalize(d) : Vector3{0, 0, 1};
    float y = heightLimit < target.Y + 3 ? target.Y + 3 : std::min(heightLimit, ceiling);
    float dy = y - target.Y;
    float distance = dy * (2 - 0.5f * dy / (ceiling - target.Y));
    CameraPlacement out;
    out.Eye = {target.X - distance * d.X, y, target.Z - distance * d.Z};
    out.Angles.X = PitchTo(out.Eye, target) - (1 - 2 * screenY) * verticalFov * 0.5f;
    out.Angles.Y = HeadingTo(out.Eye, target);
    out.Angles.Z = 0;
    float a = (1 - 2 * screenX) * horizontalFov * 0.5f;
    float v = VectorDistance(out.Eye, target) * std::tan(a);
    out.Eye += Vector3{d.Z, 0, -d.X} * v;
    if (std::isnan(out.Eye.X)) out.Eye.X = 0;
    if (std::isnan(out.Eye.Y)) out.Eye.Y = 15;
    if (std::isnan(out.Eye.Z)) out.Eye.Z = 0;
    return out;
}

void MonsterCameraViews::ShowCharacter() const {
    const Monster& self = SelfOf(*this);
    const CameraViewRecord& view = m_LastLookAtMe;
    Vector3 centre = BodyCentre();
    auto fly = [](const Vector3& eye, const ViewAngles& angles) {
        StartCameraFlight(eye, angles, GetScreenCentrePoint(eye, angles));
    };
    switch (view.Kind) {
        case RememberedViewKind::AbsoluteKept: return fly(view.Eye, view.Angles);
        case RememberedViewKind::Absolute:
            if (TestCameraView(centre, view.Eye, view.Angles, true, &self, true))
                return fly(view.Eye, view.Angles);
            break;
        case RememberedViewKind::Relative: {
            Vector3 eye = view.Eye + self.Position();
            if (TestCameraView(centre, eye, view.Angles, true, &self, true))
                return fly(eye, view.Angles);
            break;
        }
        default: break;
    }
    if (view.HasSecond) {
        Vector3 eye = view.SecondEye + self.Position();
        if (TestCameraViewOfBody(eye, view.SecondAngles, true)) return fly(eye, view.SecondAngles);
    }
    const Monster* enemy = FindNearestSeenEnemy();
    if (!enemy) return ChooseCameraView();
    ShowCharacterAndPoint(enemy->Position() + Vector3{0, 0.6f, 0}, false, enemy, true);
}

bool MonsterCameraViews::ShowCharacterWithPoint(const Vector3& point, bool pointFirst,
                                                const Monster* other, bool fallBack) const {
    const Monster& self = SelfOf(*this);
    const CameraViewRecord& view = m_LastLookAtMe;
    Vector3 centre = BodyCentre();
    auto both = [&](const Vector3& eye, const ViewAngles& angles) {
        return TestCameraView(centre, eye, angles, true, &self, true) &&
               TestCameraView(point, eye, angles, false, other, true);
    };
    auto fly = [](const Vector3& eye, const ViewAngles& angles) {
        StartCameraFlight(eye, angles, GetScreenCentrePoint(eye, angles));
        return true;
    };
    switch (view.Kind) {
        case RememberedViewKind::AbsoluteKept:
            if (TestCameraView(point, view.Eye, view.Angles, true, other, true) &&
                (!fallBack || TestCameraView(centre, view.Eye, view.Angles, true, &self, true)))
                return fly(view.Eye, view.Angles);
            break;
        case RememberedViewKind::Absolute:
            if (both(view.Eye, view.Angles)) return fly(view.Eye, view.Angles);
            break;
        case RememberedViewKind::Relative: {
            Vector3 eye = view.Eye + self.Position();
            if (both(eye, view.Angles)) return fly(eye, view.Angles);
            break;
        }
        default: break;
    }
    if (view.HasSecond) {
        Vector3 eye = view.SecondEye + self.Position();
        if (both(eye, view.SecondAngles)) return fly(eye, view.SecondAngles);
    }
    if (fallBack) {
        if (ShowCharacterAndPoint(point, pointFirst, other, false)) return true;
        if (ShowCharacterAndPoint(point, !pointFirst, other, false)) return true;
    }
    return ShowCharacterAndPoint(point, pointFirst, other, true);
}

void MonsterCameraViews::ShowCharacterFrom(const Monster* other) const {
    const Monster& self = SelfOf(*this);
    Camera* camera = FindCamera();
    if (!camera || !other || !other->SeesCharacter(self)) return ChooseCameraView();
    Vector3 centre = BodyCentre();
    float limit = HeightLimitAbove(centre, camera->Position().Y);
    Vector3 d = centre - other->Position();
    d.Y = 0;
    CameraPlacement view = PlaceCameraForTarget(centre, 0.5f, 0.57f, d, limit);
    if (!TestCameraView(centre, view.Eye, view.Angles, true, &self, true))
        return ChooseCameraView();
    StartCameraFlight(view.Eye, view.Angles, GetScreenCentrePoint(view.Eye, view.Angles));
}

Monster* MonsterCameraViews::FindNearestSeenEnemy() const {
    const Monster& self = SelfOf(*this);
    int local = LocalSideIndex();
    Monster* nearest = nullptr;
    float best = 1000000.0f;
    for (Monster* other : CharactersInSideOrder()) {
        if (other == &self || other->IsDead()) continue;
        if (SideRelation(local, other->SideIndex()) != Relation::Enemy) continue;
        if (!other->VisibleToSide(local) && !self.FindFriendlySpotter(*other)) continue;
        if (!self.SeesCharacter(*other)) continue;
        float distance = VectorDistance(self.Position(), other->Position());
        if (distance < best) {
            best = distance;
            nearest = other;
        }
    }
    return nearest;
}

void MonsterCameraViews::ChooseCameraView() const {
    const Monster& self = SelfOf(*this);
    Camera* camera = FindCamera();
    if (!camera) return;
    const Vector3 p = self.Position();
    const float heading = self.Heading();
    const Vector3 f{-std::sin(heading), 0, std::cos(heading)};
    const Vector3 s{-std::cos(heading), 0, -std::sin(heading)};
    const Vector3 centre = BodyCentre();
    const Vector3 above = p + Vector3{0, 6, 0};
    auto full = [&](const Vector3& eye, const ViewAngles& angles, bool checkModel) {
        return TestCameraView(centre, eye, angles, true, &self, checkModel);
    };

    // Close behind or in front, looking down; in front, the camera looks back at the character:
    // half a turn from its heading.
    const float back = heading + Pi;
    const std::array<std::pair<Vector3, ViewAngles>, 5> close = {{
        {above - f * 6.0f, {Deg30, heading, 0}},
        {above - f * 3.0f, {Deg60, heading, 0}},
        {above + f * 6.0f, {Deg30, back, 0}},
        {above + f * 3.0f, {Deg60, back, 0}},
        {above, {Deg82, heading, 0}},
    }};

    // Inside a building with storeys above: the close views come first.
    Level* level = CurrentLevel();
    int zone = self.ZoneIndex();
    const bool underStoreys = level && zone >= 0 &&
                              zone < static_cast<int>(level->Visibility().Buildings().size()) &&
                              self.ZoneFloor() + 1 < level->Visibility().Buildings()[zone].Floors;
    if (underStoreys)
        for (const auto& [eye, angles] : close)
            if (full(eye, angles, false)) return StartCameraFlight(eye, angles, centre);

    // Framed against what stands beside, behind or in front of the character.
    float limit = HeightLimitAbove(centre, camera->Position().Y);
    struct Framing {
        Vector3 Direction;
        float X, Y;
    };
    std::vector<Framing> framings;
    TraceResult left, right;
    bool leftHit = Trace(centre, centre + s * 3.0f, SolidMask, trace_mode::SceneObjects, left);
    bool rightHit = Trace(centre, centre - s * 3.0f, SolidMask, trace_mode::SceneObjects, right);
    const Framing fromLeft{s, 0.185f, 0.57f}, fromRight{-s, 0.835f, 0.57f};
    if (leftHit && rightHit)
        framings.push_back(PieceSize(left.Piece) > PieceSize(right.Piece) ? fromLeft : fromRight);
    if (leftHit) framings.push_back(fromLeft);
    if (rightHit) framings.push_back(fromRight);
    TraceResult front, behind;
    if (Trace(centre, centre - f * 3.0f, SightMask, trace_mode::SceneObjects, behind))
        framings.push_back({-f, 0.5f, 0.11f});
    if (Trace(centre, centre + f * 3.0f, SightMask, trace_mode::SceneObjects, front)) {
        framings.push_back({f, 0.5f, 0.57f});
        framings.push_back({f, 0.5f, 0.21f});
    }
    framings.push_back({Normalize(f + s * 0.1f), 0.391f, 0.8268f});
    framings.push_back({Normalize(f - s * 0.1f), 0.581f, 0.69922f});
    for (const Framing& framing : framings) {
        CameraPlacement view =
            PlaceCameraForTarget(centre, framing.X, framing.Y, framing.Direction, limit);
        if (full(view.Eye, view.Angles, true))
            return StartCameraFlight(view.Eye, view.Angles,
                                     GetScreenCentrePoint(view.Eye, view.Angles));
    }

    // From a distance, behind and around, high or at the usual height.
    Vector3 behindHigh{p.X - 12 * f.X, p.Y + 6, p.Z - 12 * f.Z};
    if (full(behindHigh, {Deg45, heading, 0}, true))
        return StartCameraFlight(behindHigh, {Deg45, heading, 0}, centre);
    std::vector<Vector3> eyes = {behindHigh};
    for (float height : {6.0f, DefaultViewHeight})
        for (const Vector3& offset :
             {Vector3{-12, 0, 0}, Vector3{12, 0, 0}, Vector3{0, 0, 12}, Vector3{0, 0, -12}})
            eyes.push_back(p + offset + Vector3{0, height, 0});
    for (const Vector3& eye : eyes) {
        ViewAngles angles = CameraAnglesFrom(eye);
        if (TestCameraViewOfBody(eye, angles, true)) return StartCameraFlight(eye, angles, centre);
    }
    // Outside such a building the close views are tried once more, whether or not the model
    // would be drawn.
    if (!underStoreys)
        for (const auto& [eye, angles] : close)
            if (TestCameraViewOfBody(eye, angles, false))
                return StartCameraFlight(eye, angles, centre);
    // Straight above; when even that does not show the character, lower above it, untested, so
    // that the camera always goes to it.
    const ViewAngles down{Deg45, heading, 0};
    if (TestCameraViewOfBody(above, down, true)) return StartCameraFlight(above, down, centre);
    StartCameraFlight(p + Vector3{0, 4, 0}, down, centre);
}

void MonsterCameraViews::MoveCameraToShow(const Vector3& point, bool show, const Monster* other,
                                          bool pointFirst) const {
    ShowCharacterWithPoint(point, pointFirst, other, show);
}

}  // namespace w9
