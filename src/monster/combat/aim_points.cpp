// Points on and beside a body for shots: where to aim so that a ray from the muzzle meets the
// target's body, and where a missing round passes it by.
#include <cmath>

#include "core/math/matrix.h"
#include "core/math/random.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

constexpr std::uint32_t ConfirmMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;
constexpr int AimTries = 25;
constexpr int MissTries = 15;
constexpr float AimCentreDrop = 0.075f;

// Whether the ray from the point along the direction (its length the reach) meets the body.
bool RayMeetsBody(const Monster& body, const Vector3& from, const Vector3& direction) {
    ModelInstance* model = body.Model();
    if (!model) return false;
    Matrix4 toModel = Inverse(model->WorldMatrix);
    Vector3 start = TransformPoint(from, toModel);
    Vector3 end = TransformPoint(from + direction, toModel);
    std::optional<RayHit> hit = model->IntersectRay(start, end - start);
    return hit && hit->Distance >= 0 && hit->Distance <= 1;
}

// The level lets the line from the point reach the body first.
bool ConfirmedOnBody(const Monster& body, const Vector3& from, const Vector3& point) {
    Level* level = CurrentLevel();
    TraceResult result;
    if (!level || !level->TraceSegment(from, point, ConfirmMask, trace_mode::All, result))
        return false;
    return CharacterHitBy(result) == &body;
}

Vector3 SideAxis(const Vector3& direction) {
    Vector3 side{direction.Z, 0, -direction.X};
    float length = Length(side);
    return length > 0 ? side * (1 / length) : Vector3{1, 0, 0};
}

Vector3 HeadPoint(const Monster& body) { return body.GetEyePoint(); }

}  // namespace

Vector3 MonsterPresence::GetAimPointOnBody(const Monster& target, const Vector3& point,
                                           const Vector3& from, bool check, bool confirm,
                                           Random& random) const {
    Monster& t = const_cast<Monster&>(target);
    Vector3 direction = (point - from) * 2.0f;
    if (check && RayMeetsBody(t, from, direction) && (!confirm || ConfirmedOnBody(t, from, point)))
        return point;

    t.UpdatePoseBoxFromBones();
    Vector3 head = HeadPoint(t);
    const BoundingBox& box = t.CollisionBox();
    Vector3 centre;
    if (t.CurrentPose() == Pose::Lay) {
        Vector3 boxCentre = t.Position() + box.Centre();
        centre = {(boxCentre.X + head.X) / 2, boxCentre.Y - AimCentreDrop,
                  (boxCentre.Z + head.Z) / 2};
    } else {
        centre = (head + t.Position()) * 0.5f;
    }
    Vector3 side = check ? SideAxis(direction) : Vector3{0, 0, -1};
    if (!t.Model()) return head;
    bool computer = t.IsComputerSide();
    float diagonal = box.HorizontalDiagonal, height = box.Max.Y - box.Min.Y;
    for (int i = 0; i < AimTries; ++i) {
        float r1 = random.Unit();
        float r2 = random.Unit();
        float across = computer ? (r1 - 0.5f) * diagonal * 0.3f : (r1 - 0.5f) * diagonal * 0.15f;
        float up = computer ? (r2 - 0.4f) * height * 0.8f : (r2 - 0.5f) * height * 0.15f;
        Vector3 tried = centre + side * across + Vector3{0, up, 0};
        if (RayMeetsBody(t, from, (tried - from) * 2.0f) &&
            (!confirm || ConfirmedOnBody(t, from, tried)))
            return tried;
    }
    return head;
}

Vector3 MonsterPresence::GetBodyPointNear(const Vector3& point, const Vector3& from,
                                          float accuracy) {
    Monster& self = SelfOf(*this);
    UpdatePoseBoxFromBones();
    const BoundingBox& box = m_Box;
    Vector3 centre = m_Position + box.Centre() - Vector3{0, AimCentreDrop, 0};
    Vector3 side = SideAxis(point - from);
    float s = 1.5f - accuracy;
    float diagonal = box.HorizontalDiagonal, height = box.Max.Y - box.Min.Y;
    if (self.Model())
        for (int i = 0; i < MissTries; ++i) {
            float r1 = RandomUnit();
            float r2 = RandomUnit();
            Vector3 tried = centre + side * ((r1 - 0.5f) * s * diagonal) +
                            Vector3{0, (r2 - 0.5f) * s * height, 0};
            if (!RayMeetsBody(self, from, (tried - from) * 2.0f)) return tried;
        }
    // Beside the pose box: at least half its width or height off the given point.
    const BoundingBox& poseBox = PoseBoxOf(PoseBoxKind(int(self.CurrentPose()) % 3));
    float w = 1.2f * (poseBox.Max.X - poseBox.Min.X);
    float h = poseBox.Max.Y - poseBox.Min.Y;
    float k = (1 - accuracy) * 2;
    float across = (2 * RandomUnit() - 1) * k * w;
    across += across > 0 ? w / 2 : -w / 2;
    float up = (RandomUnit() - 0.5f) * k * h;
    up += up > 0 ? h / 2 : -h / 2;
    return point + side * across + Vector3{0, up, 0};
}

}  // namespace w9
