// Where a character is in the level: position and orientation, the collision box of its pose,
// the ladder, zone and ground under it, and the push of the physics step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "monster/pose.h"

namespace w9 {

class Monster;
class Random;
struct BehaviourInfo;

// The spot of the member of that rank (0 first) of the player's side on a place with the middle:
// the next five stand round it on the corners of a square of 2.3 m and one in front, the first and
// the seventh on are at the middle.
Vector3 FormationSpot(const Vector3& middle, int rank);

// The four pose boxes: lying, sitting, standing and the flat box of a body on the ground.
enum class PoseBoxKind : int { Lay = 0, Sit = 1, Stand = 2, Flat = 3 };
const BoundingBox& PoseBoxOf(PoseBoxKind kind);

// The speed in metres a second a push of the strength gives a body of the mass at the distance
// from where it comes: below a metre it counts as closer to 1 m, and it is capped at 7.5.
float PushSpeed(float distance, float strength, float mass);

// The mass of a character's body in kilograms, and the constant of its physics body.
inline constexpr float CharacterMass = 70.0f;
inline constexpr float CharacterBodyConstant = 0.35f;

class MonsterPresence {
public:
    const Vector3& Position() const { return m_Position; }
    // With fromGround, the id of the level piece that the ground trace found below the
    // character; -1 for none.
    int GetPlaceIndex(bool fromGround) const;
    // The second index of that level piece (its part); -1 for none.
    int GetPlaceSubIndex() const;
    // The point of the second reference bone of the body.
    Vector3 GetAnchorPoint() const;
    // Whether the character could take the pose where it stands.
    bool CanTakePose(Pose pose) const;
    void SetPosition(const Vector3& position) { m_Position = position; }
    const Vector3& StartPosition() const { return m_StartPosition; }
    void SetStartPosition(const Vector3& position) { m_StartPosition = position; }
    // Pitch, heading, roll in radians; the heading is -atan2(dx, dz) in [0, 2 pi).
    const Vector3& Orientation() const { return m_Orientation; }
    void SetOrientation(const Vector3& angles) { m_Orientation = angles; }
    // Orientation looking along the direction; the zero vector gives the zero angles.
    void SetOrientationFromVector(const Vector3& direction);
    float Heading() const { return m_Orientation.Y; }
    // The horizontal unit vector the character faces.
    Vector3 Facing() const;

    // The body id of the level's physics lists; renumbered by the squad member table.
    int BodyId() const { return m_BodyId; }
    void SetBodyId(int id) { m_BodyId = id; }
    // A character outside the sides counts the game seconds it has spent in the level, and holds
    // a mark for the frame that is cleared to -1 once the frame is shown.
    float TimeInLevel = 0;
    float FrameMark = -1;

    const BoundingBox& CollisionBox() const { return m_Box; }
    void SetCollisionBox(const BoundingBox& box) {
        m_Box = box;
        m_HeadBox.reset();
    }
    // The horizontal diagonal of the collision box: the size other characters keep clear of.
    float CollisionSize() const { return m_Box.HorizontalDiagonal; }
    // The collision box from the bones of the posed model.
    void UpdatePoseBoxFromBones();
    // The room the posed body fills, from the feet: its bones with the flesh around them, also
    // below the feet (a body lying head down a slope). None before the first pose.
    const std::optional<BoundingBox>& BodyBox() const { return m_BodyBox; }
    // The room of the head, from the feet: from its bone to the top of the head with the skull
    // around them. The collision box stops at the head's bone, so a pointer on the head finds
    // the man by this box. None before the first pose, or for a body without a head.
    const std::optional<BoundingBox>& HeadBox() const { return m_HeadBox; }

    int OnLadderId() const { return m_OnLadderId; }
    void SetOnLadderId(int ladder) { m_OnLadderId = ladder; }
    bool IsOnLadder() const { return m_OnLadderId != -1; }
    bool MoveFreely() const { return m_MoveFreely; }
    void SetMoveFreely(bool on) { m_MoveFreely = on; }

    // The key place the character stands in (its id), -1 for none; kept by the quest state's
    // frame check.
    int CurrentKeyPlace = -1;

    // Ground under the character.
    const Vector3& GroundPoint() const { return m_GroundPoint; }
    int ZoneIndex() const { return m_ZoneIndex; }
    int ZoneFloor() const { return m_ZoneFloor; }
    int GroundPiece() const { return m_GroundPiece; }
    int SurfaceMaterial() const { return m_SurfaceMaterial; }
    bool HasGroundInfo() const { return m_GroundPiece != -1; }
    void ForgetGroundInfo() { m_GroundPiece = -1; }
    // Refreshes zone, floor, ground piece and surface under the feet and snaps the height to the
    // floor; refuses (false, the height kept) ground more than 0.3 above or 0.4 below the feet
    // unless forced.
    bool UpdateGroundInfo(bool force);
    void SetManualZone(int zone, int floor);
    // The zone and floor the player chose, -1 while unset.
    int ManualZone() const { return m_ManualZone; }
    int ManualFloor() const { return m_ManualFloor; }
    // The zone and floor the character stands in (own), or those the player chose for the
    // manual slicing of building floors.
    int GetZoneIndex(bool own) const;
    int GetZoneFloor(bool own) const;
    // Whether the character fits at the point in its pose (or the pose given): no level triangle
    // in the box of the body, and no other character in the way (with all, moving, dead and
    // hidden ones count too).
    bool CanStandAt(const Vector3& point, bool all) const;
    bool CanStandAt(const Vector3& point, bool all, Pose pose) const;
    // How far a fall of the body playing the animation is free; 1000000 when nothing is in the
    // way.
    float MeasureAnimationClearance(int animation) const;
    // No other character's body overlaps the point (with all, moving, dead and hidden ones
    // count too); characters more than 1 m above or below do not count.
    bool IsClearOfCharacters(const Vector3& point, bool all) const;

    // The push of the physics step after a hit or a blast: the body flies away from the
    // direction's origin and slides to rest; a push too weak to move it (below 0.5 m/s) is
    // ignored. The hit response factor scales the next push only.
    bool PhysicsDriven() const { return m_PhysicsDriven; }
    void SetHitResponse(float factor) { m_HitResponse = factor; }
    void ApplyPush(const Vector3& direction, float strength);
    // A blow against the direction: 170 x force / mass metres a second, at most 60, scaled by
    // the hit response factor; false when below 0.5 m/s, and nothing moves.
    bool ApplyHit(const Vector3& direction, float force);
    void SimulateBody(float seconds);
    // A point of the target's body for a shot from a point: near the given one when a ray meets
    // the body there (check), else a point of the body that a ray meets (confirm), drawn from the
    // generator.
    Vector3 GetAimPointOnBody(const Monster& target, const Vector3& point, const Vector3& from,
                              bool check, bool confirm, Random& random) const;
    // A point beside this character's body that a ray from the point from misses, near the
    // given one; the better the accuracy (0..1), the closer.
    Vector3 GetBodyPointNear(const Vector3& point, const Vector3& from, float accuracy);

    // Out of the level: the models, the name label and the inventory go (kept in the actors
    // snapshot with save for a roster character); only the model's name stays.
    void LeaveLevel(bool save);
    // The model comes back; from the snapshot (or the character's file) also the inventory.
    void EnterLevel(bool fromSnapshot);
    // Out of the strategic sector: the character leaves its side and its AI group (whose
    // behaviour it keeps) and, for a roster character, the level.
    void LeaveSector(bool notifyStrategy, bool save);
    // Back into the sector of a roster character out of the level: its side, its group and, when
    // given, its place; whether it was placed. Nothing for a character in the level.
    bool EnterSector(const std::array<Vector3, 4>* place);
    // Puts the character on a place of the sector given by its four corners: a member of the
    // player's side on its formation spot by its rank among the side's members, facing the
    // level's middle; anyone else on a random spot near the middle from which a walk to a check
    // point is planned and where it fits (true), else on the ground at the middle.
    bool PlaceAtPlace(const std::array<Vector3, 4>& corners);
    // The AI group's behaviour kept while the character is out of its sector.
    std::shared_ptr<BehaviourInfo> SavedBehaviour;

private:
    Vector3 m_Position;
    Vector3 m_StartPosition;
    Vector3 m_Orientation;
    Vector3 m_GroundPoint;
    Vector3 m_GroundCheckPosition;
    Vector3 m_Velocity;
    BoundingBox m_Box;
    std::optional<BoundingBox> m_BodyBox;
    std::optional<BoundingBox> m_HeadBox;
    int m_BodyId = 0;
    int m_OnLadderId = -1;
    int m_ZoneIndex = -1;
    int m_ZoneFloor = 0;
    int m_GroundPiece = -1;
    int m_ManualZone = -1;
    int m_ManualFloor = -1;
    int m_SurfaceMaterial = 0;
    float m_HitResponse = 1.0f;
    bool m_MoveFreely = false;
    bool m_PhysicsDriven = false;
};

}  // namespace w9
