#include "model/animation/ik_transform.h"

#include <algorithm>
#include <cmath>

#include "model/actor/actor_type.h"
#include "model/animation/animation_clip.h"
#include "model/model_instance.h"

namespace w9 {

namespace {

// Share of the aim's elevation that the spine takes: snap aims a third, aimed shots most.
constexpr float SnapLookShare = 0.33f;
constexpr float AimedLookShare = 0.7f;
// How far along its direction a throw's aim line reaches from the weapon's back.
constexpr float ThrowReach = 20;
// Directions to the aim closer than this (a cosine) need no new adjustment.
constexpr float SameAimCosine = 0.9986f;
constexpr float SameThrowHeight = 0.1f;

namespace bones {
constexpr std::string_view LeftHandPoint = "LHAND";
constexpr std::string_view RightHandPoint = "RHAND";
constexpr std::string_view LeftUpperArm = "Bip01 L UpperArm";
constexpr std::string_view RightUpperArm = "Bip01 R UpperArm";
constexpr std::string_view RightForeArm = "Bip01 R ForeArm";
constexpr std::string_view RightClavicle = "Bip01 R Clavicle";
constexpr std::string_view LeftClavicle = "Bip01 L Clavicle";
constexpr std::string_view RightHand = "Bip01 R Hand";
constexpr std::string_view HeadNub = "Bip01 HeadNub";
constexpr std::string_view Spine1 = "Bip01 Spine1";
constexpr std::string_view Spine2 = "Bip01 Spine2";
constexpr std::string_view Neck = "Bip01 Neck";
constexpr std::string_view BackHigh = "BACKPOINT_H";
}  // namespace bones

namespace weapon_points {
constexpr std::string_view Muzzle = "FLASH";
constexpr std::string_view Centre = "CENTER";
constexpr std::string_view Back = "BACKPOINT";
constexpr std::string_view Grip = "LEFTHAND";
}  // namespace weapon_points

// The hand types of long weapons held in both hands.
bool TwoHanded(int handType) {
    switch (HandsClass(handType)) {
        case HandsClass::Rifle:
        case HandsClass::Shotgun:
        case HandsClass::BullPup:
        case HandsClass::MachineGun:
        case HandsClass::ILauncher:
        case HandsClass::GrenadeLauncherUsed:
        case HandsClass::RG:
        case HandsClass::BoltRifle:
        case HandsClass::AutoShotgun: return true;
        default: return false;
    }
}
constexpr int PistolHandType = int(HandsClass::Pistol);

bool Aims(IKType type) { return type == IKType::AimFast || type == IKType::Aim; }

// a made perpendicular to b.
Vector3 Perpendicular(const Vector3& a, const Vector3& b) {
    float bb = Dot(b, b);
    return bb > 0 ? a - b * (Dot(a, b) / bb) : a;
}

IKEndState AxesAlong(const Vector3& second) {
    return {{}, Perpendicular({0, 1, 0}, second), second};
}

}  // namespace

void IKTransformData::Setup(IkCharacter& character, IKType type, const AimingInfo& aim) {
    m_Character = &character;
    m_Body = character.BodyModel();
    Type = type;
    Pose = character.Pose();
    HandType = character.HeldHandType();
    ItemIdentity = character.HeldItemIdentity();
    MasterFrame = -1;
    m_Chains.clear();
    m_Prepared.clear();
    m_ChainBones = {};
    if (type == IKType::LeftHandToWeapon || Aims(type) || type == IKType::AimThrow) Aim = aim;
    if (m_Body) Aim.ModelPoint = TransformPoint(Aim.WorldPoint, Inverse(m_Body->WorldMatrix));
    if (!m_Body || !m_Body->Actor) return;

    auto find = [&](std::string_view end, std::string_view start) {
        return ChainBones{m_Body->FindPoint(end), m_Body->FindPoint(start)};
    };
    const bool snap = Aim.Mode == AimModeSnap;
    const ChainBones leftHand = find(bones::LeftHandPoint, bones::LeftUpperArm);
    const ChainBones rightHand = find(bones::RightHandPoint, bones::RightUpperArm);
    switch (type) {
        case IKType::LeftHandToWeapon: m_ChainBones[0] = leftHand; break;
        case IKType::AimFast:
        case IKType::Aim:
            if (HandType == PistolHandType) {
                m_ChainBones[0] = find(bones::RightForeArm, bones::RightClavicle);
                m_ChainBones[2] = find(bones::HeadNub, bones::Spine1);
            } else {
                m_ChainBones[0] = rightHand;
                m_ChainBones[2] = find(bones::HeadNub, snap ? bones::Spine1 : bones::Spine2);
            }
            m_ChainBones[1] = leftHand;
            break;
        case IKType::BothHandsToWeapon:
            m_ChainBones[0] = rightHand;
            m_ChainBones[1] = leftHand;
            break;
        case IKType::AimThrow:
            m_ChainBones[0] = snap ? find(bones::RightHand, bones::RightForeArm) : rightHand;
            m_ChainBones[1] = leftHand;
            m_ChainBones[2] = find(bones::HeadNub, bones::Spine1);
            break;
        case IKType::None: break;
    }
}

bool IKTransformData::Solvable() const {
    if (!m_Character || !m_Body || !m_Body->Actor) return false;
    for (const ChainBones& chain : m_ChainBones)
        if ((chain.End < 0) != (chain.Start < 0)) return false;
    return true;
}

Vector3 IKTransformData::BonePosition(int bone) const {
    if (bone < 0 || std::size_t(bone) >= m_World.size()) return {};
    return TransformPoint(m_Body->Actor->Type().SnapPose(bone).Translation(),
                          m_World[std::size_t(bone)]);
}

bool IKTransformData::PoseFrame(std::span<const Matrix4> locals) {
    const ActorType& type = m_Body->Actor->Type();
    m_World.resize(std::size_t(type.Bones.BoneCount()));
    FrameWorldMatrices(type.Bones, locals, m_World);
    int neck = m_Body->FindPoint(bones::Neck), shoulder = m_Body->FindPoint(bones::RightUpperArm);
    if (neck >= 0 && shoulder >= 0)
        ShoulderAxis = Normalize(BonePosition(shoulder) - BonePosition(neck));

    // The weapon sits on the hand of this frame's pose while its points are read.
    std::vector<Matrix4> kept = m_Body->BoneMatrices;
    if (m_Body->BoneMatrices.size() == m_World.size()) m_Body->BoneMatrices = m_World;
    m_Body->UpdateBoneMatrices();
    Matrix4 toModel = Inverse(m_Body->WorldMatrix);
    auto point = [&](std::string_view name) -> std::optional<Vector3> {
        std::optional<Vector3> p = m_Character->HeldWeaponPoint(name);
        if (!p) return std::nullopt;
        return TransformPoint(*p, toModel);
    };
    std::optional<Vector3> muzzle = point(weapon_points::Muzzle);
    std::optional<Vector3> centre = point(weapon_points::Centre);
    std::optional<Vector3> back = point(weapon_points::Back);
    std::optional<Vector3> grip = point(weapon_points::Grip);
    m_Body->BoneMatrices = std::move(kept);
    m_Body->UpdateBoneMatrices();
    m_Character->HeldWeaponPoint(weapon_points::Centre);  // back on the hand as it is drawn
    if (muzzle && centre && back && grip)
        m_Weapon = WeaponPoints{*muzzle, *centre, *back, *grip};
    else
        m_Weapon.reset();
    return m_Weapon.has_value();
}

void IKTransformData::RunChain(int chain, IKGoalKind kind, const IKEndState& goal,
                               const IKEndState& rest, const Vector3& endRest, bool extraEnd,
                               std::span<Matrix4> locals) {
    const ChainBones& ends = m_ChainBones[std::size_t(chain)];
    if (ends.End < 0 || ends.Start < 0) return;
    const ActorType& type = m_Body->Actor->Type();
    BoneChain& solved = m_Chains.emplace_back();
    solved.ExtraEndJoint = extraEnd;
    solved.Solve(kind, goal, rest, endRest, type, locals, ends.End, ends.Start, ShoulderAxis);
    solved.ApplyToFrame(type, locals, false);
}

void IKTransformData::SolveLookChain(std::span<Matrix4> locals) {
    if (!Aims(Type) && Type != IKType::AimThrow) return;
    const ChainBones& chain = m_ChainBones[2];
    if (chain.End < 0 || chain.Start < 0 || !PoseFrame(locals)) return;
    int clavicle = m_Body->FindPoint(bones::LeftClavicle);
    int upperArm = m_Body->FindPoint(bones::LeftUpperArm);
    int backHigh = m_Body->FindPoint(bones::BackHigh);
    if (clavicle < 0 || upperArm < 0 || backHigh < 0) return;
    Vector3 axis = Normalize(BonePosition(upperArm) - BonePosition(clavicle));
    Vector3 aim =
        Type == IKType::AimThrow ? Aim.Direction : Aim.ModelPoint - BonePosition(backHigh);
    float length = Length(aim);
    float across = std::sqrt(aim.X * aim.X + aim.Z * aim.Z);
    if (length <= 0 || across <= 0 || LengthSquared(axis) <= 0) return;
    float elevation = std::acos(std::clamp(across / length, -1.0f, 1.0f));
    if (aim.Y < 0) elevation = -elevation;
    float share = Aim.Mode == AimModeSnap          ? SnapLookShare
                  : Aim.Mode >= 2 && Aim.Mode <= 4 ? AimedLookShare
                                                   : 0.0f;
    Matrix4 tilt = MakeRotationAboutPoint(Matrix4::RotationAxis(axis, share * elevation),
                                          BonePosition(chain.Start));
    IKEndState goal{TransformPoint(BonePosition(chain.End), tilt), {}, {}};
    RunChain(2, IKGoalKind::Position, goal, {}, {}, false, locals);
}

void IKTransformData::SolveHandChains(std::span<Matrix4> locals) {
    const bool snap = Aim.Mode == AimModeSnap;
    int chain = -1;
    if (HandType == PistolHandType) {
        if (Type == IKType::LeftHandToWeapon && !snap) chain = 0;
        if (Aims(Type) && !snap) chain = 1;
    } else if (TwoHanded(HandType)) {
        if (Type == IKType::LeftHandToWeapon) {
            if (!snap) chain = 0;
        } else if (int(Type) >= 2 && int(Type) <= 6) {
            chain = 1;
        }
    }
    if (chain < 0 || !PoseFrame(locals)) return;
    int end = m_ChainBones[std::size_t(chain)].End;
    IKEndState goal{m_Weapon->Grip, {}, {}};
    RunChain(chain, IKGoalKind::Position, goal, {}, BonePosition(end), HandType == PistolHandType,
             locals);
}

void IKTransformData::SolveAimChain(std::span<Matrix4> locals, bool secondPass) {
    if (!Aims(Type) && Type != IKType::AimThrow) return;
    if (HandType != PistolHandType && !TwoHanded(HandType)) return;
    if (!PoseFrame(locals)) return;
    const WeaponPoints& weapon = *m_Weapon;
    const bool snap = Aim.Mode == AimModeSnap;
    const Vector3 target = Aim.ModelPoint;
    IKEndState rest = AxesAlong(Normalize(weapon.Muzzle - weapon.Centre));
    int backHigh = m_Body->FindPoint(bones::BackHigh);
    int leftHand = m_Body->FindPoint(bones::LeftHandPoint);
    if (HandType == PistolHandType) {
        RunChain(0, IKGoalKind::Aim, {target, {}, {}}, rest, weapon.Muzzle, true, locals);
        return;
    }
    IKGoalKind kind = secondPass || !snap ? IKGoalKind::Pose : IKGoalKind::Line;
    Vector3 endRest;
    IKEndState goal;
    if (Type == IKType::AimThrow) {
        Vector3 d = Normalize(TransformNormal(Aim.Direction, Inverse(m_Body->WorldMatrix)));
        if (snap) {
            endRest = weapon.Muzzle;
            goal = AxesAlong(d);
            goal.P = weapon.Back + d * ThrowReach;
        } else {
            if (backHigh < 0) return;
            endRest = weapon.Back;
            goal = AxesAlong(d);
            goal.P = BonePosition(backHigh);
        }
    } else if (secondPass) {
        if (leftHand < 0) return;
        endRest = weapon.Grip;
        Vector3 at = BonePosition(leftHand);
        goal = AxesAlong(Normalize(target - at));
        goal.P = at;
    } else if (snap) {
        endRest = weapon.Muzzle;
        goal = AxesAlong(NormalizeVectorFast(target - weapon.Back));
        goal.P = target;
    } else {
        if (backHigh < 0) return;
        endRest = weapon.Back;
        Vector3 at = BonePosition(backHigh);
        goal = AxesAlong(Normalize(target - at));
        goal.P = at;
    }
    RunChain(0, kind, goal, rest, endRest, true, locals);
}

void IKTransformData::ApplyToClip(AnimationClip& copy, AnimationClip& source) {
    if (!Active || !Solvable()) return;
    int frames = source.FrameCount();
    if (frames <= 0 || copy.FrameCount() != frames) return;
    m_Prepared.assign(std::size_t(frames), 0);
    MasterFrame = frames - 1;
    m_Prepared[std::size_t(MasterFrame)] = 1;
    std::span<Matrix4> locals = copy.FramePoses(MasterFrame);
    if (locals.size() < std::size_t(m_Body->Actor->BoneCount())) return;
    m_Chains.clear();
    switch (Type) {
        case IKType::LeftHandToWeapon:
        case IKType::BothHandsToWeapon: SolveHandChains(locals); break;
        case IKType::AimFast:
        case IKType::Aim:
            SolveLookChain(locals);
            SolveAimChain(locals, false);
            SolveHandChains(locals);
            if (HandType != PistolHandType) {
                SolveAimChain(locals, true);
                SolveHandChains(locals);
            }
            break;
        case IKType::AimThrow:
            SolveLookChain(locals);
            for (int pass = 0; pass < (Aim.Mode == AimModeSnap ? 3 : 1); ++pass)
                SolveAimChain(locals, false);
            SolveHandChains(locals);
            break;
        case IKType::None: break;
    }
}

void IKTransformData::PrepareFrame(AnimationClip& clip, int frame) {
    if (!Active || m_Chains.empty() || frame < 0 || std::size_t(frame) >= m_Prepared.size() ||
        m_Prepared[std::size_t(frame)])
        return;
    m_Prepared[std::size_t(frame)] = 1;
    std::span<Matrix4> locals = clip.FramePoses(frame);
    const ActorType& type = m_Body->Actor->Type();
    for (BoneChain& chain : m_Chains) chain.ApplyToFrame(type, locals, true);
}

bool IKTransformData::NeedsUpdate(bool force) const {
    if (!m_Character) return false;
    ModelInstance* body = m_Character->BodyModel();
    if (!body || !body->Actor || m_Character->CameraDistanceSquared() > IKActiveDistanceSquared)
        return false;
    std::uint64_t held = m_Character->HeldItemIdentity();
    switch (Type) {
        case IKType::LeftHandToWeapon:
        case IKType::BothHandsToWeapon: return held == 0 || held != ItemIdentity;
        case IKType::AimFast:
        case IKType::Aim:
        case IKType::AimThrow: {
            if (held == 0 || held != ItemIdentity) return true;
            if (force) return false;
            AimingInfo now = m_Character->CurrentAim();
            if (now.Mode != Aim.Mode || m_Character->Pose() != Pose) return true;
            Vector3 from = m_Character->Position();
            Vector3 was = Normalize(Aim.WorldPoint - from);
            Vector3 is = Normalize(now.WorldPoint - from);
            if (Type == IKType::AimThrow) return std::abs(was.Y - is.Y) > SameThrowHeight;
            return Dot(was, is) <= SameAimCosine;
        }
        case IKType::None: break;
    }
    return false;
}

}  // namespace w9
