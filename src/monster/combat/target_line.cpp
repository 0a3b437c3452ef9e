// Lines of fire to a target: whether an aim point still serves an order at it, and from which
// poses the character could fire at it.
#include <array>

#include "core/math/vector.h"
#include "monster/animation/character_animation.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

// A target this close is hit wherever the point lies.
constexpr float CloseTarget = 1.5f;
// The cosine of the cone round the direction to the target.
constexpr float TargetLineCosine = 0.98f;
// A computer character this far above its target does not try to fire at it lying.
constexpr float HighAboveTarget = 3.0f;
// The standing snap-fire stance, tried when standing fire has a line.
constexpr int SnapPose = 3;

// The aiming motion of a tested pose: the shot, else the aim, else the idle of the pose, as far
// as the animations of the hands exist.
Anim AimingMotion(const Monster& character, int pose) {
    static constexpr std::array<std::array<Anim, 3>, 4> Motions{{
        {Anim::ShootLay, Anim::AimingLay, Anim::IdleLay},
        {Anim::ShootSit, Anim::AimingSit, Anim::IdleSit},
        {Anim::ShootStand, Anim::AimingStand, Anim::IdleStand},
        {Anim::RshootStand, Anim::RaimingStand, Anim::IdleStand},
    }};
    const auto& choices = Motions[std::size_t(pose)];
    for (Anim motion : choices)
        if (character.HasAnimation(motion)) return motion;
    return choices.back();
}

// Whether the character would have a line of fire to the target in the pose (0 to 2, or the
// standing variant 3), posed for a moment and put back as it was.
bool CanFireFromPose(Monster& self, int pose, const Monster& target, bool checkFits) {
    if (pose == int(Pose::Lay) && self.IsComputerSide() &&
        self.Position().Y - target.Position().Y > HighAboveTarget)
        return false;
    Pose kept = self.CurrentPose();
    MoveMode mode = self.CurWalkType();
    self.SetPoseNow(pose >= 0 && pose < PoseCount ? Pose(pose) : Pose::Stand, mode);
    bool clear = false;
    {
        MonsterAnimation::PoseForAMoment posed(self, AimingMotion(self, pose));
        clear = self.CheckFireLine(target, false, checkFits) && self.SeesCharacter(target, false);
        // The bipod is probed where the tested pose holds the weapon.
        self.HasBipodSupport();
    }
    self.SetPoseNow(kept, mode);
    return clear;
}

}  // namespace

bool MonsterCombat::IsPointOnTargetLine(const Monster* target, const Vector3& point) const {
    if (!target) return true;
    const Vector3& from = SelfOf(*this).Position();
    Vector3 toTarget = target->Position() - from;
    float distance = Length(toTarget);
    if (distance < CloseTarget) return true;
    Vector3 toPoint = point - from;
    float pointDistance = Length(toPoint);
    if (pointDistance == 0) return false;
    return Dot(toTarget, toPoint) / (distance * pointDistance) >= TargetLineCosine;
}

int MonsterCombat::CountFiringPoses(const Monster& target, bool facing, std::array<bool, 3>* poses,
                                    bool* extra) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    if (extra) *extra = false;
    std::array<bool, 3> results{};
    std::size_t current = std::size_t(PoseClass(int(self.CurrentPose())));
    if (!self.GetHeldWeaponType()) {
        // Unarmed, only the eyes count.
        bool blocked = false;
        bool seen = self.CheckSight(target, facing, blocked, false, false);
        results[current] = seen;
        if (poses) *poses = results;
        if (extra) *extra = results[std::size_t(Pose::Stand)];
        return seen ? 1 : 0;
    }
    if (facing && !self.IsFacingPoint(target.Position())) {
        if (poses) *poses = results;
        return 0;
    }
    int skipped = -1;
    if (!poses) {
        if (CanFireFromPose(self, int(current), target, false)) return 1;
        skipped = int(current);
    }
    int count = 0;
    for (int pose = 0; pose < PoseCount; ++pose) {
        if (pose == skipped) continue;
        bool clear = CanFireFromPose(self, pose, target, std::size_t(pose) != current);
        results[std::size_t(pose)] = clear;
        count += clear ? 1 : 0;
    }
    if (extra && results[std::size_t(Pose::Stand)])
        *extra = CanFireFromPose(self, SnapPose, target, current != std::size_t(Pose::Stand));
    if (poses) *poses = results;
    return count;
}

}  // namespace w9
