// The animation of a character's model: what it plays, the durations of nodes taken from their
// animations, and the choice of an animation by pose, walk type and the hands class of the item
// held.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "model/animation/ik_transform.h"
#include "monster/animation/animation_numbers.h"
#include "monster/pose.h"

namespace w9 {

class Monster;
struct ActionNode;

// Motion codes of the animations of queued steps.
inline constexpr int MotionMove = 0;
inline constexpr int MotionTurn = 1;
inline constexpr int MotionPlay = 2;
inline constexpr int MotionIdle = 4;
inline constexpr int MotionOther = 4;

// What a motion code of a Move or Turn node says: the kind of motion, its walk type and pose.
struct DecodedMotion {
    int Motion = MotionOther;
    MoveMode Mode = MoveMode::Walk;
    Pose PoseValue = Pose::Stand;
    std::optional<bool> Right;  // the side of a step or turn; none for other animations
};

DecodedMotion DecodeMoveAnimation(int animation);
// The animation of a motion for a walk type and pose; wounded characters walk and stand wounded.
int ChooseAnimationForPose(int motion, MoveMode mode, Pose pose, bool wounded = false,
                           bool right = false);
// The one of three animations that belongs to the pose.
constexpr Anim AnimationByPose(Pose pose, Anim lay, Anim sit, Anim stand) {
    return pose == Pose::Lay ? lay : pose == Pose::Sit ? sit : stand;
}
// The idle animation of a pose.
Anim IdleAnimationFor(Pose pose, bool wounded);
// One of three animations by the pose.
constexpr Anim ByPose(Pose pose, Anim lay, Anim sit, Anim stand) {
    switch (pose) {
        case Pose::Lay: return lay;
        case Pose::Sit: return sit;
        case Pose::Stand: return stand;
    }
    return stand;
}

// The animation state of the body model: clips playing and their times.
struct Animator;
class CharacterAim;
class MotionData;
class MotionLadder;
struct ChoiceList;
struct AnimationSet;

// The animation number in the low half of an animator's key, the hands class in the high half.
inline constexpr int AnimationKey(int animation, int handsClass) {
    return animation | handsClass << 16;
}

// The clip of a "select_hands" or "add" item for the hands class: the class's own selector at
// once, else the Default, AllRifles or Shotgun fallback that matches, else the first selector; a
// weighted group is drawn from. once tells whether the chosen selector plays its clip once.
std::string_view SelectAnimationVariant(const ChoiceList& selectors, int handsClass, bool& once);

class MonsterAnimation {
public:
    MonsterAnimation();
    ~MonsterAnimation();
    MonsterAnimation(const MonsterAnimation&) = delete;
    MonsterAnimation& operator=(const MonsterAnimation&) = delete;

    // Starts an animation unless it plays already; with stop its stages stop at their ends.
    void PlayAnimation(Anim animation, bool stop = false);
    void PlayAnimation(int animation, bool stop = false) {
        PlayAnimation(static_cast<Anim>(animation), stop);
    }
    // Advances the model's animation; a jump goes to the end at once.
    void UpdateAnimation(float step, float animationStep, bool force = false, bool jump = false);
    int LastAnimationState() const { return m_LastAnimation; }
    // The number a save keeps of the last animation played.
    void SetLastAnimationState(int animation) { m_LastAnimation = animation; }
    // The length in seconds of an animation in the current hands class, 0 when it is missing.
    float GetAnimationLength(Anim animation) const;
    bool HasAnimation(Anim animation) const;
    int HandsClass() const;
    // The motion stages of the animation for the hands class, none without a set for it.
    std::optional<MotionLadder> BuildMotionLadder(int animation, int handsClass, bool load);
    MotionData* Motion();
    const MotionData* Motion() const;
    // The variant of the current animation chosen for the item in the hands.
    int AnimationVariant() const;

    // The node's times from the animation it plays in the pose.
    void SetDurationFromAnimation(ActionNode& node, Pose pose);
    // The node's times from its length and the walk speed, or its kind's fixed time.
    void SetActionDuration(ActionNode& node);
    float EstimateActionTime(const ActionNode& node) const;

    // Keeps the animation state aside and gives the model a fresh one, or puts it back.
    void SaveAnimator();
    void RestoreAnimator();

    // Poses the model for a moment in the still of an animation at a time (to read a point of
    // another pose) and puts it back; nothing without a model or an animation.
    class PoseForAMoment {
    public:
        PoseForAMoment(Monster& character, Anim animation);
        PoseForAMoment(Monster& character, Anim animation, float time);
        ~PoseForAMoment();
        PoseForAMoment(const PoseForAMoment&) = delete;
        PoseForAMoment& operator=(const PoseForAMoment&) = delete;
        bool Posed() const { return m_Posed; }

    private:
        Monster& m_Character;
        bool m_Posed = false;
    };
    // The least distance from the feet to the level that the posed skeleton's segments meet
    // (4 m more past a clavicle); 1000000 when they meet nothing.
    float SkeletonClearance() const;

    // The adjustment of a clip for the weapon in the hands and the aim, none when the clip plays
    // as it is.
    std::unique_ptr<IKTransformData> CreateIKTransformData(int clipNumber);
    // Lets the body's actor ask this character for adjusted clips.
    void InstallAimAdjustment();

    bool NeedsAnimationUpdate = true;
    bool KeepAim = false;  // the next adjustment aims as the last one did
    IKType LastIkType = IKType::None;
    AimingInfo Aiming;
    int UpdateState = 3;  // frames animated whatever the distance
    mutable int DeadHandsClass = -1;
    float AnimationSpeed = 1;  // multiplies every animation step and divides every length

private:
    Animator& CurrentAnimator();
    IKType ChooseIkType(int clipNumber) const;
    float SetLength(const AnimationSet& set, int handsClass, int depth) const;

    std::unique_ptr<Animator> m_Animator;
    std::unique_ptr<Animator> m_SavedAnimator;
    std::unique_ptr<CharacterAim> m_Aim;
    int m_LastAnimation = -1;
    float m_AnimationTime = 0;
    bool m_StopAtEnd = false;
};

}  // namespace w9
