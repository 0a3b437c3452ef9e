// The character's side of adjusted clips: which limbs to bend for what it does, the weapon in its
// hands and where it aims. The actor asks for the adjustment when a clip is played near the
// camera; the aim point is turned in front of the character so that the body turn does the rest.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "items/item.h"
#include "model/actor/actor_type.h"
#include "model/animation/animation_clip.h"
#include "model/animation/ik_transform.h"
#include "model/animation/motion_data.h"
#include "model/mesh/mesh_hooks.h"
#include "model/model_instance.h"
#include "monster/animation/character_aim.h"
#include "monster/animation/character_animation.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "multiplayer/gameplay_recorder.h"

namespace w9 {
namespace {

// An aim point this far off the facing (radians) is turned in front of the character.
constexpr float TurnAimAngle = 0.17453294f;

bool IsHandType(int hand, int low, int high) { return hand >= low && hand <= high; }
bool IsLongWeaponHand(int hand) { return IsHandType(hand, 4, 8) || IsHandType(hand, 13, 15); }

IKType TypeByClip(int clip) {
    switch (clip) {
        case 2:
        case 3:
        case 4:
        case 80: return IKType::Aim;
        case 5:
        case 6:
        case 7:
        case 81:
        case 88: return IKType::AimFast;
        default: break;
    }
    if (clip >= 92 && clip <= 97) return IKType::AimFast;
    if (clip >= 140 && clip <= 143) return IKType::LeftHandToWeapon;
    return IKType::None;
}

}  // namespace

CharacterAim::CharacterAim(Monster& character) : m_Character(character) {}

ModelInstance* CharacterAim::BodyModel() { return m_Character.Model(); }

std::optional<Vector3> CharacterAim::HeldWeaponPoint(std::string_view name) {
    ModelInstance* weapon = m_Character.HandModel();
    if (!weapon) return std::nullopt;
    weapon->UpdateFromParent(false);
    if (name == "BACKPOINT") return m_Character.GetWeaponBackPoint();
    if (name == "LEFTHAND") {
        std::optional<Matrix4> grip = m_Character.GetWeaponLeftHandMatrix();
        return grip ? std::optional<Vector3>(grip->Translation()) : std::nullopt;
    }
    Matrix4 m;
    if (!weapon->GetPointMatrix(weapon->FindPoint(name), m)) return std::nullopt;
    return m.Translation();
}

int CharacterAim::HeldHandType() const {
    const Item* item = m_Character.ItemInHand();
    return item ? int(item->Type().GetHandType()) : -1;
}

std::uint64_t CharacterAim::HeldItemIdentity() const {
    const Item* item = m_Character.ItemInHand();
    return item ? std::uint64_t(reinterpret_cast<std::uintptr_t>(item)) : 0;
}

Vector3 CharacterAim::Position() const { return m_Character.Position(); }

float CharacterAim::CameraDistanceSquared() const {
    if (CameraFreeSimulation()) return 0;
    Vector3 offset = m_Character.Position() - CurrentMeshHooks().CameraPosition();
    return Dot(offset, offset);
}

AimingInfo CharacterAim::CurrentAim() const {
    AimingInfo aim;
    aim.WorldPoint = m_Character.AimPoint();
    if (const ModelInstance* model = m_Character.Model())
        aim.ModelPoint = TransformPoint(aim.WorldPoint, Inverse(model->WorldMatrix));
    aim.Mode = int(m_Character.AimMode());
    aim.Direction = m_Character.Aiming.Direction;
    return aim;
}

int CharacterAim::Pose() const { return int(m_Character.CurrentPose()); }

std::unique_ptr<IKTransformData> CharacterAim::CreateIkData(int clipNumber) {
    return m_Character.CreateIKTransformData(clipNumber);
}

bool CharacterAim::UsesClip(const AnimationClip& clip) const {
    return m_Character.Motion()->UsesClip(clip);
}

void MonsterAnimation::InstallAimAdjustment() {
    ModelInstance* model = SelfOf(*this).Model();
    if (!model || !model->Actor) return;
    if (!m_Aim) m_Aim = std::make_unique<CharacterAim>(SelfOf(*this));
    model->Actor->Variants = m_Aim.get();
}

IKType MonsterAnimation::ChooseIkType(int clipNumber) const {
    const Monster& self = SelfOf(*this);
    if (self.CurrentPose() == Pose::Lay) return TypeByClip(clipNumber);
    const ActionList& actions = self.Actions();
    if (actions.empty()) {
        FireMode mode = self.AimMode();
        bool aiming = mode >= FireMode::SnapFire && mode <= FireMode::Launcher;
        return Aiming.SecondValue == int(FireMode::Launcher) || aiming ? IKType::Aim
                                                                       : IKType::BothHandsToWeapon;
    }
    const ActionNode& head = actions.front();
    switch (head.Kind()) {
        case ActionKind::Move: {
            if (!IsCreeping(self.CurWalkType())) return IKType::BothHandsToWeapon;
            // A creeping step that aims decides by its clip; any other creeping step holds the
            // weapon with the left hand.
            int animation = head.As<action::Move>()->Animation;
            return animation >= 140 && animation <= 143 ? TypeByClip(clipNumber)
                                                        : IKType::LeftHandToWeapon;
        }
        case ActionKind::Turn:
        case ActionKind::PlayMotion:
        case ActionKind::Wait:
        case ActionKind::HitReaction: return IKType::BothHandsToWeapon;
        case ActionKind::LaunchGrenade: return IKType::AimThrow;
        case ActionKind::FireAt:
        case ActionKind::Aim: {
            // A launch queued behind the shots aims the throw; the search ends at the next
            // aim, shot at a character or second shot.
            bool shotSeen = head.Is(ActionKind::FireAt);
            for (auto it = std::next(actions.begin()); it != actions.end(); ++it) {
                if (it->Is(ActionKind::LaunchGrenade)) return IKType::AimThrow;
                if (it->Is(ActionKind::FireAtCharacter) || it->Is(ActionKind::Aim)) break;
                if (it->Is(ActionKind::FireAt)) {
                    if (shotSeen) break;
                    shotSeen = true;
                }
            }
            return TypeByClip(clipNumber);
        }
        default: return TypeByClip(clipNumber);
    }
}

std::unique_ptr<IKTransformData> MonsterAnimation::CreateIKTransformData(int clipNumber) {
    Monster& self = SelfOf(*this);
    ModelInstance* model = self.Model();
    if (!model || !m_Aim || self.IsDead() || self.IsIncapacitated() || self.PhysicsDriven())
        return nullptr;
    bool active = model->IsSkinned() && m_Aim->CameraDistanceSquared() <= IKActiveDistanceSquared;

    IKType type = ChooseIkType(clipNumber);
    if (clipNumber == 62 || clipNumber == 64 || clipNumber == 65 || clipNumber == 68)
        type = IKType::None;
    int hand = m_Aim->HeldHandType();
    bool pistolLike = hand == 3 || hand == 9 || hand == 10;
    bool allowed = IsLongWeaponHand(hand) || (pistolLike && type != IKType::BothHandsToWeapon);
    if (!allowed || type == IKType::None) return nullptr;
    if (type == IKType::LeftHandToWeapon && hand == 3 && self.AimMode() == FireMode::SnapFire)
        return nullptr;
    if (KeepAim && (type == IKType::AimFast || type == IKType::Aim) &&
        LastIkType == IKType::AimThrow)
        type = LastIkType;

    auto data = std::make_unique<IKTransformData>();
    bool aims = type != IKType::BothHandsToWeapon;
    AimingInfo aim = KeepAim && aims ? Aiming : m_Aim->CurrentAim();
    if (aims && !KeepAim) Aiming = aim;

    // The clip aims straight ahead; the body turn does the rest.
    if (aims) {
        float heading = self.Heading();
        Vector3 forward{-std::sin(heading), 0, std::cos(heading)};
        Vector3 toward =
            type == IKType::AimThrow ? aim.Direction : aim.WorldPoint - self.Position();
        toward.Y = 0;
        if (Length(toward) > 0) {
            toward = Normalize(toward);
            float angle = std::acos(std::clamp(Dot(toward, forward), -1.0f, 1.0f));
            if (angle >= TurnAimAngle) {
                // The turn about y that takes the aim's direction onto the facing.
                float turn = std::atan2(toward.X, toward.Z) - std::atan2(forward.X, forward.Z);
                Matrix4 rotate = Matrix4::RotationY(-turn);
                if (type == IKType::AimThrow) {
                    aim.Direction = TransformPoint(aim.Direction, rotate);
                } else {
                    Vector3 offset = TransformPoint(aim.WorldPoint - self.Position(), rotate);
                    aim.WorldPoint = self.Position() + offset;
                    aim.ModelPoint = TransformPoint(aim.WorldPoint, Inverse(model->WorldMatrix));
                }
            }
        }
    }
    data->Setup(*m_Aim, type, aim);
    data->Active = active;
    LastIkType = type;
    return data;
}

}  // namespace w9
