// The ground under a character (its zone, floor, piece and surface, and the snap of its height to
// the floor) and whether a character fits at a point: clear of the level's triangles in the box
// of its pose and of the other characters.
#include <algorithm>
#include <cmath>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "level/geometry/oriented_box.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {
namespace {

constexpr std::uint32_t GroundTraceMask = trace_mask::Ground | trace_mask::Unread14;
constexpr float GroundTraceLift = 0.5f;
constexpr float GroundTraceDrop = 50.0f;
constexpr float HighestStep = 0.3f;  // ground this far above the feet is still taken
constexpr float LowestStep = 0.4f;   // and this far below
constexpr float StepClearance = 0.3f;
constexpr float OtherFloor = 1.0f;  // characters this far above or below do not count

// The box of the body relative to its feet, made symmetric and at least the pose box, raised
// over steps and inflated.
BoundingBox FitBox(const Monster& character, Pose pose) {
    const BoundingBox& poseBox = PoseBoxOf(PoseBoxKind(int(pose) % 3));
    Vector3 min = poseBox.Min, max = poseBox.Max;
    if (const ModelInstance* model = character.Model()) {
        std::array<float, 6> b = model->GetWorldBounds();
        // Taken from where the model stands, which is where the character stood when the model
        // was last placed: a character just put somewhere else keeps the shape of its body.
        const Vector3 at = model->WorldMatrix.Translation();
        if (b[3] >= b[0]) {
            float halfX = std::max(std::fabs(b[0] - at.X), std::fabs(b[3] - at.X));
            float halfZ = std::max(std::fabs(b[2] - at.Z), std::fabs(b[5] - at.Z));
            min = {-halfX, b[1] - at.Y, -halfZ};
            max = {halfX, b[4] - at.Y, halfZ};
        }
    }
    min.X = std::min(min.X, poseBox.Min.X);
    min.Z = std::min(min.Z, poseBox.Min.Z);
    max.X = std::max(max.X, poseBox.Max.X);
    max.Z = std::max(max.Z, poseBox.Max.Z);
    min.Y += StepClearance;
    if (min.Y > max.Y) max.Y = min.Y + 0.1f;
    BoundingBox box;
    box.Set(min, max);
    box.InflateXZ(pose == Pose::Lay ? 0.3f : 0.1f);
    return box;
}

// The player slices the building floors by hand: automatic slicing is off.
bool ManualSlicing() {
    const Camera* camera = FindCamera();
    return camera && camera->DisableAutoSlicing;
}

}  // namespace

bool MonsterPresence::UpdateGroundInfo(bool force) {
    Level* level = CurrentLevel();
    if (!level) return true;
    if (m_Position == m_GroundCheckPosition && !force && m_GroundPiece != -1) return true;
    m_GroundCheckPosition = m_Position;
    TraceResult hit;
    if (!level->TraceSegment(m_Position + Vector3{0, GroundTraceLift, 0},
                             m_Position - Vector3{0, GroundTraceDrop, 0}, GroundTraceMask,
                             trace_mode::None, hit))
        return true;
    if (const LevelPiece* piece = hit.Triangle ? level->PieceOfTriangle(hit.Triangle) : nullptr) {
        m_ZoneIndex = piece->Record.Building;
        m_ZoneFloor = piece->Record.Floor;
        m_GroundPiece = int(piece - level->Pieces().data()) + 1;
        m_SurfaceMaterial = std::max(0, hit.Triangle->Material());
    } else {
        m_GroundPiece = 0;
    }
    // The floor the player chose stays chosen while the character is in its building, or on
    // ground of no building, and the player slices the floors by hand.
    bool keepChosen = ManualSlicing() && (m_ZoneIndex == m_ManualZone || m_ZoneIndex == -1);
    if (!keepChosen) m_ManualZone = -1;
    m_GroundPoint = hit.Point;
    if (hit.Point.Y >= m_Position.Y - LowestStep && hit.Point.Y <= m_Position.Y + HighestStep) {
        if (!m_PhysicsDriven) m_Position.Y = hit.Point.Y;
        return true;
    }
    if (force) {
        if (!m_PhysicsDriven) m_Position.Y = hit.Point.Y;
        return true;
    }
    return false;
}

void MonsterPresence::SetManualZone(int zone, int floor) {
    m_ManualZone = zone;
    m_ManualFloor = floor;
}

int MonsterPresence::GetZoneIndex(bool own) const {
    if (own) return m_ZoneIndex;
    if (m_ManualZone != -1) return m_ManualZone;
    return ManualSlicing() ? -1 : m_ZoneIndex;
}

int MonsterPresence::GetZoneFloor(bool own) const {
    if (own || (m_ManualZone == -1 && !ManualSlicing())) return m_ZoneFloor;
    return m_ManualFloor;
}

bool MonsterPresence::IsClearOfCharacters(const Vector3& point, bool all) const {
    const Monster& self = SelfOf(*this);
    if (m_MoveFreely) return true;
    for (const Monster* other : CharactersInSideOrder()) {
        // The dead lie on the ground and belong to no side: one stands or walks beside them.
        if (other == &self || other->IsDead()) continue;
        if (!all) {
            const ModelInstance* model = other->Model();
            bool visible = !model || model->Visible;
            if (other->MoveFreely() || !visible || other->Body().Energy <= 0 ||
                other->IsMovingOrWaitingForMeet())
                continue;
        }
        if (std::fabs(other->Position().Y - point.Y) >= OtherFloor) continue;
        float r = (self.CollisionSize() + other->CollisionSize()) * 0.5f;
        float dx = other->Position().X - point.X, dz = other->Position().Z - point.Z;
        if (r * r > dx * dx + dz * dz) return false;
    }
    return true;
}

bool MonsterPresence::CanStandAt(const Vector3& point, bool all, Pose pose) const {
    const Monster& self = SelfOf(*this);
    if (Level* level = CurrentLevel()) {
        float g = pose == Pose::Lay ? 0.2f : 0.05f;
        OrientedBox swept = OrientedBox::Swept(FitBox(self, pose), point - Vector3{g, 0, g},
                                               point + Vector3{g, 0, g});
        if (level->Geometry().FindTriangleInBox(swept)) return false;
    }
    return IsClearOfCharacters(point, all);
}

bool MonsterPresence::CanStandAt(const Vector3& point, bool all) const {
    return CanStandAt(point, all, SelfOf(*this).CurrentPose());
}

bool MonsterPresence::CanTakePose(Pose pose) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    Anim still = pose == Pose::Lay   ? Anim::IdleLay
                 : pose == Pose::Sit ? Anim::IdleSit
                                     : Anim::IdleStand;
    MonsterAnimation::PoseForAMoment posed(self, still);
    return CanStandAt(m_Position, false, pose);
}

}  // namespace w9
