// How long a node that plays an animation takes: the length of the animation it will play in the
// pose, or the weapon's time for shots and aims.
#include <iterator>

#include "items/hit_chance.h"
#include "items/item.h"
#include "monster/character_passes.h"
#include "monster/combat/melee_moves.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

constexpr float OtherStepTime = 0.1f;
// Shots, mines and launcher aims without the values of an item.
constexpr float SingleShotTime = 1.0f;
constexpr float BurstStepTime = 0.5f;
constexpr float MineTime = 1.3f;

}  // namespace

void MonsterAnimation::SetDurationFromAnimation(ActionNode& node, Pose pose) {
    const Monster& self = SelfOf(*this);
    const Item* item = self.ItemInHand();
    int poseValue = int(pose);
    auto byPose = [&](Anim lay, Anim sit, Anim stand) {
        return GetAnimationLength(pose == Pose::Lay ? lay : pose == Pose::Sit ? sit : stand);
    };
    auto nextIsBurst = [&] {
        const ActionList& actions = self.Actions();
        for (auto it = actions.begin(); it != actions.end(); ++it)
            if (&*it == &node)
                return std::next(it) != actions.end() &&
                       std::next(it)->Is(ActionKind::FireAtCharacter);
        return false;
    };
    float time = OtherStepTime;
    if (poseValue >= 0 && poseValue <= 2) {
        switch (node.Kind()) {
            case ActionKind::SetPose: {
                Pose wanted = node.As<action::SetPose>()->Wanted;
                time = wanted == pose ? 0
                                      : GetAnimationLength(wanted == Pose::Lay   ? Anim::DoLay
                                                           : wanted == Pose::Sit ? Anim::DoSitLay
                                                                                 : Anim::DoStand);
                break;
            }
            case ActionKind::FireAtCharacter:
                if (nextIsBurst())
                    time = item ? item->Type().Firing.BurstFireTime : BurstStepTime;
                else
                    time = item ? item->Type().Firing.SingleFireTime : SingleShotTime;
                break;
            case ActionKind::ThrowGrenade:
            case ActionKind::ThrowItem:
            case ActionKind::ThrowKnife:
                time = byPose(Anim::ThrowLay, Anim::ThrowSit, Anim::ThrowStand);
                break;
            case ActionKind::LaunchGrenade:
                time = byPose(Anim::ShootLay, Anim::ShootSit, Anim::ShootStand);
                break;
            case ActionKind::PlantMine:
                time = item && item->Kind() == ItemKind::Mine ? MineTime : OtherStepTime;
                break;
            case ActionKind::DisarmMine: time = MineTime; break;
            case ActionKind::Aim:
                if (node.As<action::Aim>()->AimMode == FireMode::Launcher)
                    time = pose == Pose::Sit ? 1.0f : 0.0f;
                else if (item)
                    time = AimTime(item->Type().Firing.Class, float(item->GetWeight()),
                                   HitChanceMode::Aimed);
                break;
            case ActionKind::Reload:
                if (CountEnemiesOfLocalSide() == 0)
                    time = 0;
                else if (node.As<action::Reload>()->Launcher)
                    time = byPose(Anim::ReloadIlauncherLay, Anim::ReloadIlauncherSit,
                                  Anim::ReloadIlauncherStand);
                else
                    time = byPose(Anim::ReloadLay, Anim::ReloadSit, Anim::ReloadStand);
                break;
            case ActionKind::PickUp:
            case ActionKind::UseDoor:
            case ActionKind::UseSwitch:
            case ActionKind::Revive:
                time = byPose(Anim::UseLay, Anim::UseSit, Anim::UseStand);
                break;
            case ActionKind::UseItem:
            case ActionKind::WakeUp: time = GetAnimationLength(Anim::SleepToStand); break;
            case ActionKind::MeleeAttack:
                if (const MeleeMove* move = MeleeMoveAt(node.As<action::MeleeAttack>()->Melee.Move))
                    time = GetAnimationLength(static_cast<Anim>(move->Animation));
                break;
            default: break;
        }
    }
    node.Remaining = node.Total = time;
}

}  // namespace w9
