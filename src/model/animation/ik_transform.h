// The adjustment of a clip for one character: the weapon in its hands and its current aim. A
// copy of the clip is solved on its last key frame (the master frame): the right arm brings the
// barrel onto the aim line, the left hand goes to the fore grip, the spine tilts the head and
// shoulders part of the way toward the aim's elevation. The bone corrections found there are
// laid onto every frame of the copy as it is first sampled.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "model/animation/bone_chain.h"

namespace w9 {

class ActorInstance;
class AnimationClip;
class ModelInstance;

// Stored values.
enum class IKType : int {
    None = 0,
    LeftHandToWeapon = 1,
    AimFast = 2,
    Aim = 3,
    BothHandsToWeapon = 4,
    AimThrow = 6,
};

// Stored values of the aim mode; -1 unset.
inline constexpr int AimModeSnap = 1;

// The aim a clip was adjusted for, kept by the character between adjustments.
struct AimingInfo {
    Vector3 WorldPoint;
    Vector3 ModelPoint;  // the same point in the character's model space when it was set
    int Mode = -1;
    int SecondValue = -1;
    Vector3 Direction;  // throws and launches
};

// What an adjustment asks of its character: the models, the held weapon and its points, the
// aim. The character code implements it.
class IkCharacter {
public:
    virtual ~IkCharacter() = default;
    virtual ModelInstance* BodyModel() = 0;
    // A point of the held weapon ("FLASH", "CENTER", "BACKPOINT", "LEFTHAND") in world space, the
    // weapon sitting on the hand as the body model's bone matrices place it now; none when
    // nothing is held or the weapon lacks the point.
    virtual std::optional<Vector3> HeldWeaponPoint(std::string_view name) = 0;
    // How the held item is held (its hand type); -1 when nothing is held.
    virtual int HeldHandType() const = 0;
    // An identity of the held item for the strict sameness test; 0 when nothing is held.
    virtual std::uint64_t HeldItemIdentity() const = 0;
    virtual Vector3 Position() const = 0;
    virtual float CameraDistanceSquared() const = 0;
    // The aim of the current fire or aim action, else the character's own.
    virtual AimingInfo CurrentAim() const = 0;
    virtual int Pose() const = 0;
};

// Within this squared distance of the camera, adjustments are made.
inline constexpr float IKActiveDistanceSquared = 2500.0f;

class IKTransformData {
public:
    // Records the character, type, held item and aim, and finds the chain bones; none of the
    // chains is made when a bone is missing.
    void Setup(IkCharacter& character, IKType type, const AimingInfo& aim);
    // Solves the master frame of the copy and flags it prepared; the other frames are adjusted
    // when first sampled.
    void ApplyToClip(AnimationClip& copy, AnimationClip& source);
    // Adjusts a frame of the copy once.
    void PrepareFrame(AnimationClip& clip, int frame);
    // Whether the character's weapon or aim has moved on from what the copy was made for.
    bool NeedsUpdate(bool force) const;

    IKType Type = IKType::None;
    bool Active = false;
    int MasterFrame = -1;
    AimingInfo Aim;
    int Pose = 0;
    int HandType = -1;
    std::uint64_t ItemIdentity = 0;
    Vector3 ShoulderAxis;

private:
    struct ChainBones {
        int End = -1;
        int Start = -1;
    };
    // Where the weapon sits in the frame being solved, in the character's model space.
    struct WeaponPoints {
        Vector3 Muzzle, Centre, Back, Grip;
    };
    void SolveLookChain(std::span<Matrix4> locals);
    void SolveHandChains(std::span<Matrix4> locals);
    void SolveAimChain(std::span<Matrix4> locals, bool secondPass);
    void RunChain(int chain, IKGoalKind kind, const IKEndState& goal, const IKEndState& rest,
                  const Vector3& endRest, bool extraEnd, std::span<Matrix4> locals);
    // Poses the body by the frame: its world matrices, the shoulder axis and the weapon's
    // points; false when the weapon or a point is missing.
    bool PoseFrame(std::span<const Matrix4> locals);
    Vector3 BonePosition(int bone) const;
    bool Solvable() const;

    IkCharacter* m_Character = nullptr;
    ModelInstance* m_Body = nullptr;
    std::array<ChainBones, 3> m_ChainBones;
    std::vector<BoneChain> m_Chains;  // in solve order
    std::vector<std::uint8_t> m_Prepared;
    std::vector<Matrix4> m_World;  // the frame's world matrices
    std::optional<WeaponPoints> m_Weapon;
};

}  // namespace w9
