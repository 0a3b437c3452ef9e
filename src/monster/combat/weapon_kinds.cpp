// What the weapon kinds of the queue do each frame: the FireAt node aims and lays out the burst,
// each round node fires its planned shot, the Aim node raises the weapon, the Reload node plays
// the reload, the ReLock node clears a jam, and the weapon commands of the player's orders.
#include <algorithm>
#include <cmath>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/reload_step.h"
#include "ai/squad_ai_state.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "control/controller/player_controller.h"
#include "control/orders/menu_replay.h"
#include "control/orders/player_orders.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/item_messages.h"

namespace w9 {
namespace {

constexpr float ElevationLimit = 0.9424779f;
constexpr float ReadyAimReach = 212.13751f;
constexpr std::uint32_t ReadyTraceMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;
constexpr std::size_t SpareAmmoLookup = 100;
constexpr float ReloadVolume = 1.0f;
constexpr float ReloadHearing = 30.0f;
constexpr float ReloadNoise = 15.0f;
constexpr std::string_view OutOfAmmoPhrase = "Out of ammo in weapon ";
// The event of the action graph for a weapon that has no ammunition left.
constexpr int WeaponHasNoAmmoEvent = 8;

bool IsFireKind(const ActionNode& node) {
    return node.Is(ActionKind::FireAt) || node.Is(ActionKind::FireAtCharacter) ||
           node.Is(ActionKind::LaunchGrenade) || node.Is(ActionKind::Aim);
}

// Without a weapon the fire and aim kinds end at once.
bool EndWithoutWeapon(Monster& self, ActionNode& node) {
    if (self.GetHeldWeaponType()) return false;
    node.Remaining = 0;
    self.PlayAnimation(IdleAnimationFor(self.CurrentPose(), self.IsWounded()));
    return true;
}

void PlaySoundAtCharacter(Monster& self, const std::string& name) {
    SoundManager* sounds = CurrentSoundManager();
    if (sounds && !name.empty())
        sounds->PlaySoundAt(name, self.Position(), ReloadVolume, ReloadHearing, ReloadNoise, &self,
                            true, true);
}

}  // namespace

bool MonsterCombat::ExecuteFireAt(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    if (EndWithoutWeapon(self, node)) return true;
    bool end = node.Remaining <= 0;
    Pose pose = self.CurrentPose();
    if (end) self.BipodSupport[std::size_t(pose)] = -1;
    auto* fire = node.As<action::FireAt>();
    self.StepFireAt(node.Destination, fire->Fire, end, true);
    if (self.Head() == &node) {
        if (fire->Fire.Mode == FireMode::SnapFire)
            self.PlayAnimation(Anim::RaimingStand);
        else
            self.PlayAnimation(ByPose(pose, Anim::AimingLay, Anim::AimingSit, Anim::AimingStand));
    }
    return true;
}

bool MonsterCombat::ExecuteFireAtCharacter(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    if (EndWithoutWeapon(self, node)) return true;
    auto& round = *node.As<action::FireAtCharacter>();
    if (!round.Plan) round.Plan = ShotPlan{};
    ShotPlan& plan = *round.Plan;

    const Item* weapon = self.ItemInHand();
    if (self.IsRunHere() && weapon && weapon->GetRounds() == 0 &&
        !(plan.Option & ShotFlags::Launcher)) {
        if (!self.HasSpareAmmo() && !self.OutOfAmmoRemarked) {
            self.SayPhrase(OutOfAmmoPhrase);
            self.OutOfAmmoRemarked = true;
        }
        // The action graph may take the empty weapon over; then the round waits for it.
        if (SquadAi() && AiOf(self).Graph.HandleEvent(self, WeaponHasNoAmmoEvent)) return false;
        node.Remaining = 0;
        return true;
    }
    self.OutOfAmmoRemarked = false;

    Pose pose = self.CurrentPose();
    if (pose == Pose::Stand && (plan.Option & ShotFlags::Snap))
        self.PlayAnimation(Anim::RshootStand);
    else
        self.PlayAnimation(ByPose(pose, Anim::ShootLay, Anim::ShootSit, Anim::ShootStand));
    if (plan.Option & ShotFlags::Fired) return true;

    Monster* target = FindMonsterById(round.Target, false);
    Vector3 point = plan.AimAtOrigin || !target ? node.Origin : target->Position() + plan.Offset;
    Vector3 angles = self.Orientation();
    angles.Y = HeadingTo(self.Position(), point);
    self.SetOrientation(angles);

    self.FireShot(point, target, plan.Option);
    // The shot may have cut the queue behind the head, but this node stays until it ends.
    plan.Option |= ShotFlags::Fired;
    self.SetWeaponRaised(false);
    node.Divisible = false;
    node.Cancellable = false;
    // A burst cut at the half of a double clip goes on to turn the clip over, whatever follows.
    const Item* held = self.ItemInHand();
    if (const Item* clip = held ? held->Clip() : nullptr; clip && IsDoubleClip(clip->Type())) {
        ActionList& queue = self.Actions();
        auto next = std::find_if(queue.begin(), queue.end(),
                                 [&](const ActionNode& queued) { return &queued == &node; });
        if (next != queue.end() && ++next != queue.end() && next->Is(ActionKind::Reload)) {
            next->Divisible = false;
            next->Cancellable = false;
        }
    }

    bool moreFire = false;
    for (const ActionNode& other : self.Actions())
        if (&other != &node && IsFireKind(other)) moreFire = true;
    if (!moreFire) self.FireDoneFlag = true;
    return true;
}

bool MonsterCombat::ExecuteThrowGrenade(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    Pose pose = self.CurrentPose();
    self.PlayAnimation(ByPose(pose, Anim::ThrowLay, Anim::ThrowSit, Anim::ThrowStand));
    // The grenade leaves the hand halfway through the throw.
    if (node.Remaining <= node.Total / 2) {
        self.PerformThrow(node.Destination, node.As<action::ThrowGrenade>()->Throw);
        self.PerformIdleChecks = 0;
    }
    if (!IsReplayPlaying() && !IsReplayPaused())
        self.ChargeEnergy(int(ActionKind::ThrowGrenade), MoveMode::Walk, pose, slice);
    self.LowerWeapon(true);
    return true;
}

bool MonsterCombat::ExecuteLaunchGrenade(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    auto& launch = *node.As<action::LaunchGrenade>();
    if (node.Remaining <= node.Total / 2 && launch.Launch) {
        self.PerformLaunch(node.Destination, *launch.Launch);
        launch.Launch.reset();
        bool moreFire = false;
        for (const ActionNode& other : self.Actions())
            if (&other != &node && IsFireKind(other)) moreFire = true;
        if (!moreFire) self.FireDoneFlag = true;
    }
    Pose pose = self.CurrentPose();
    if (self.HoldsLauncherWeapon()) {
        if (pose == Pose::Lay) {
            node.Remaining = -1.0f;
            return true;
        }
        self.PlayAnimation(pose == Pose::Sit ? Anim::ShootSit : Anim::ShootStand);
        // A launcher of its one round is thrown away at the feet once it has fired.
        if (node.Remaining <= 0 && self.IsRunHere() && !IsReplayPlaying())
            if (ItemContainer* inventory = self.Inventory())
                if (std::unique_ptr<Item> spent = inventory->Remove(self.ItemInHand())) {
                    self.AttachHandModel(nullptr);
                    self.QueueThrowItem(std::move(spent), self.Position(), false, false,
                                        GameRandom());
                }
        return true;
    }
    if (pose == Pose::Stand && launch.Snap)
        self.PlayAnimation(Anim::RshootStand);
    else
        self.PlayAnimation(ByPose(pose, Anim::ShootLay, Anim::ShootSit, Anim::ShootStand));
    return true;
}

bool MonsterCombat::ExecuteAim(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    if (EndWithoutWeapon(self, node)) return true;
    const auto& aim = *node.As<action::Aim>();
    if (node.Remaining > 0 && !IsMultiplayerGame()) {
        self.LowerWeapon(false);
        auto next = std::next(self.Actions().begin());
        if (self.Head() == &node && next != self.Actions().end())
            if (auto* fire = next->As<action::FireAt>())
                self.StepFireAt(next->Destination, fire->Fire, false, false);
        self.SetAimModeOnly(FireMode::None);
    }
    if (node.Remaining <= 0) {
        self.SetAimMode(aim.AimMode);
        if (aim.AimMode != FireMode::Launcher && aim.Option != 0) self.SetAltMoveMode(1, false);
    }
    Pose pose = self.CurrentPose();
    if (aim.AimMode == FireMode::SnapFire) {
        self.PlayAnimation(Anim::RaimingStand);
    } else if (aim.AimMode == FireMode::Launcher && self.HoldsLauncherWeapon()) {
        // A launcher is made ready once: its tube comes out on the model in the hands.
        Item* launcher = self.ItemInHand();
        if (launcher->Explosive && !launcher->Explosive->Prepared) {
            launcher->Explosive->Prepared = true;
            self.AttachHandModel(launcher);
        }
        if (aim.Option != 0)
            self.PlayAnimation(ByPose(pose, Anim::AimLay, Anim::AimSit, Anim::AimStand));
        else if (pose != Pose::Lay)
            self.PlayAnimation(pose == Pose::Sit ? Anim::PrepareLauncherSit
                                                 : Anim::PrepareLauncherStand);
    } else {
        self.PlayAnimation(ByPose(pose, Anim::AimingLay, Anim::AimingSit, Anim::AimingStand));
    }
    return true;
}

bool MonsterCombat::ExecuteReload(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    Pose pose = self.CurrentPose();
    if (node.As<action::Reload>()->Launcher)
        self.PlayAnimation(ByPose(pose, Anim::ReloadIlauncherLay, Anim::ReloadIlauncherSit,
                                  Anim::ReloadIlauncherStand));
    else
        self.PlayAnimation(ByPose(pose, Anim::ReloadLay, Anim::ReloadSit, Anim::ReloadStand));
    if (node.Remaining <= 0) FinishReload(node);
    self.LowerWeapon(true);
    return true;
}

void MonsterCombat::FinishReload(ActionNode& node) {
    Monster& self = SelfOf(*this);
    auto* reload = node.As<action::Reload>();
    const ItemType* weapon = self.GetHeldWeaponType();
    if (!reload || !weapon || reload->SoundPlayed) return;
    reload->SoundPlayed = true;
    PlaySoundAtCharacter(self, weapon->Firing.ReloadSound);
    // The other players see the weapon with its new magazine.
    ReportPocketContent(self, PocketKind::Hands);
    if (PlayerController* controller = FindPlayerController();
        controller && &self == MainSelectedCharacter())
        RefreshAimMarker(*controller);
}

bool MonsterCombat::ExecuteReLock(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    self.PlayAnimation(ByPose(self.CurrentPose(), Anim::UseLay, Anim::UseSit, Anim::UseStand));
    if (node.Remaining <= 0 && !self.IsControlled())
        ReLockWeapon(node.As<action::ReLock>()->ClearJam);
    return true;
}

bool MonsterCombat::ExecuteWeaponCommand(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    if (self.IsControlled()) return true;
    auto& command = *node.As<action::WeaponCommand>();
    switch (command.Command) {
        case weapon_command::ReloadNow:
            self.PopHeadAction();
            TryReloadWeapon(self);
            return false;
        case weapon_command::ReplayMenuCommand: {
            std::optional<MenuCommandRecord> menu = command.Menu;
            self.PopHeadAction();
            if (menu) ReplayMenuCommand(self, *menu);
            return false;
        }
        case weapon_command::ReadyWeapon:
            if (IsCreeping(self.CurWalkType())) {
                self.LowerWeapon(true);
            } else if (self.HoldsReadyingWeapon()) {
                self.PopHeadAction();
                self.ReadyWeapon();
                return false;
            }
            break;
        default: break;
    }
    return true;
}

void MonsterWeapon::ReadyWeapon() {
    Monster& self = SelfOf(*this);
    if (IsCreeping(self.CurWalkType())) return;
    if (!Aims(m_AimMode) && !self.IsControlled()) {
        float yaw = self.GetQueuedEndOrientation().Y;
        Vector3 eye = self.GetEyePoint();
        Vector3 point = eye + Vector3{-std::sin(yaw), 0, std::cos(yaw)} * ReadyAimReach;
        TraceResult result;
        if (Level* level = CurrentLevel();
            level && level->TraceSegment(eye, point, ReadyTraceMask, trace_mode::None, result))
            point = result.Point;
        ActionList list;
        list.push_back(self.MakeAimNode(eye, point, FireMode::RoughFire));
        self.InsertActions(std::move(list));
    }
    self.SetAltMoveMode(1, false);
    self.SetQueuedGait(self.CurrentPose(), self.CurWalkType());
}

bool MonsterCombat::CanAimAt(const Vector3& point) const {
    const Monster& self = SelfOf(*this);
    Vector3 shoulder = self.GetHandPoint();
    if (const ModelInstance* model = self.Model()) {
        Matrix4 bone;
        if (model->GetPointMatrix(model->FindPoint("Bip01 R Clavicle"), bone))
            shoulder = bone.Translation();
    }
    Vector3 to = point - shoulder;
    float full = Length(to);
    if (full <= 0) return true;
    float horizontal = std::sqrt(to.X * to.X + to.Z * to.Z);
    float elevation = std::acos(std::min(1.0f, horizontal / full));
    if (to.Y < 0) elevation = -elevation;
    return elevation >= -ElevationLimit && elevation <= ElevationLimit;
}

bool MonsterCombat::HasSpareAmmo() const {
    const ItemContainer* inventory = SelfOf(*this).Inventory();
    if (!inventory) return false;
    // Pouches included.
    for (const Item* item : inventory->CollectItems(SpareAmmoLookup)) {
        ItemKind kind = item->Kind();
        if ((kind == ItemKind::Ammunition || kind == ItemKind::Clip) && item->GetRounds() > 0)
            return true;
    }
    return false;
}

}  // namespace w9
