// How long a queued step takes: moves and turns by the character's gait speeds, shots by the
// weapon, ladders by the climbing speed, the rest by their animation or a fixed time.
#include <cmath>

#include "items/container.h"
#include "items/item.h"
#include "model/model_instance.h"
#include "monster/animation/gait_speeds.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

// The fixed times of the kinds that have one.
constexpr float OtherStepTime = 0.02f;
constexpr float ReLockTime = 0.5f;
constexpr float MarkerTime = 0;

int MotionAnimation(const ActionNode& node) {
    if (const auto* move = node.As<action::Move>()) return move->Animation;
    if (const auto* turn = node.As<action::Turn>()) return turn->Animation;
    if (const auto* play = node.As<action::PlayMotion>()) return play->Animation;
    return 0;
}

}  // namespace

float MonsterAnimation::EstimateActionTime(const ActionNode& node) const {
    const Monster& self = SelfOf(*this);
    switch (node.Kind()) {
        case ActionKind::Move:
        case ActionKind::Turn:
        case ActionKind::PlayMotion: {
            DecodedMotion motion = DecodeMoveAnimation(MotionAnimation(node));
            int kind = int(node.Kind());
            float speed = MoveSpeed(kind, motion.Mode, motion.PoseValue, GaitConditionsOf(self));
            if (node.Is(ActionKind::Turn))
                return TurnTime(node.Destination.Y - node.Origin.Y, motion.PoseValue, speed);
            return VectorDistance(node.Origin, node.Destination) / speed;
        }
        case ActionKind::SetPose:
        case ActionKind::ThrowGrenade:
        case ActionKind::LaunchGrenade:
        case ActionKind::PlantMine:
        case ActionKind::DisarmMine:
        case ActionKind::Reload:
        case ActionKind::PickUp:
        case ActionKind::ThrowItem:
        case ActionKind::UseItem:
        case ActionKind::UseDoor:
        case ActionKind::UseSwitch:
        case ActionKind::MeleeAttack:
        case ActionKind::ThrowKnife:
        case ActionKind::Revive: return TimeFromAnimation;
        case ActionKind::FireAt: {
            const action::FireAt& fire = *node.As<action::FireAt>();
            const Monster* target = fire.Fire.Target ? FindMonsterById(fire.Fire.Target) : nullptr;
            float distance = VectorDistance(node.Origin, node.Destination);
            return ComputeHitChanceWithRange(self, nullptr, fire.Fire.Mode, target, distance, 1)
                .AimTime;
        }
        case ActionKind::FireAtCharacter: {
            const Item* weapon = self.ItemInHand();
            return weapon && weapon->Kind() == ItemKind::Weapon ? weapon->Type().Firing.FireTime
                                                                : OtherStepTime;
        }
        case ActionKind::LadderUp: {
            GaitConditions conditions = GaitConditionsOf(self);
            float speed = conditions.Overload * conditions.SpeedFactor *
                          GaitSpeed(conditions, Gait::StandClimbLadder) / conditions.Fatigue;
            return VectorDistance(node.Origin, node.Destination) / speed;
        }
        case ActionKind::LadderDown: {
            const auto& step = *node.As<action::LadderDown>();
            return GetAnimationLength(step.Climb ? Anim::ClimbUpFinalStand
                                                 : Anim::ClimbDownFinalStand);
        }
        case ActionKind::Marker30: return MarkerTime;
        case ActionKind::ReLock: return ReLockTime;
        case ActionKind::WakeUp: return GetAnimationLength(Anim::SleepToStand);
        default: return OtherStepTime;
    }
}

void MonsterAnimation::SetActionDuration(ActionNode& node) {
    node.Remaining = node.Total = EstimateActionTime(node);
}

}  // namespace w9
