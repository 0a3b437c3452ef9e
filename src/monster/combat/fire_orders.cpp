// Fire orders: a turn toward the target, an aim step when the weapon is not yet in the wanted
// aim mode, the FireAt node that aims and lays out the burst, and one round node per shot.
#include <algorithm>
#include <cmath>

#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/combat/combat.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/motion/move_planning.h"
#include "quest/quest_events.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr float FireAtStartTime = 0.05f;
constexpr float AimReach = 212.13751f;
constexpr std::uint32_t AimTraceMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;
constexpr float CreepingAimShare = 0.7f;
constexpr int ComputerTunedBurst = 10;
constexpr int DefaultWeaponBurst = 3;
constexpr float SweepTurns = 10;            // a sweep takes as long as this many turns across it
constexpr float ShortestSweepShots = 4.5f;  // and at least as long as this many rounds
constexpr float UnarmedShotTime = 0.5f;     // seconds a round takes with nothing in the hands
constexpr float NarrowSweep = 0.25f;        // metres across the line of sight

bool IsWeaponClass(const ItemType& type, WeaponClass weaponClass) {
    return type.Firing.Class == weaponClass;
}

// The burst set on the fire trigger, drawn within its spread and cut to the rounds loaded; all
// the rounds when no length is set.
int TunedBurst(const Monster& shooter, int rounds, Random& random) {
    int length = shooter.FireTuningBurst;
    if (length <= 0) return rounds;
    int spread = GetBurstLengthSpread(length, rounds, shooter);
    int drawn = std::max(1, random.Int(2 * spread) + length - spread);
    return std::min(rounds, drawn);
}

// The number of rounds of a pull of the trigger.
int ShotsOfTrigger(const Monster& shooter, const ItemType& weapon, int rounds, bool launcher,
                   Random& random) {
    if (launcher) return 1;
    switch (shooter.CursorBurstType) {
        case TriggerMode::WeaponBurst: {
            int length = weapon.Firing.CutOff < 1 ? DefaultWeaponBurst : weapon.Firing.CutOff;
            return std::min(rounds, length);
        }
        case TriggerMode::ShortBurst: return std::min(rounds, int(5 - 3 * random.Unit()));
        case TriggerMode::TunedBurst:
            if (shooter.IsComputerSide()) return std::min(rounds, ComputerTunedBurst);
            return TunedBurst(shooter, rounds, random);
        default: return 1;
    }
}

// The aim mode that already serves a fire mode.
bool AimServes(FireMode aimMode, FireMode fireMode) {
    switch (fireMode) {
        case FireMode::SnapFire:
        case FireMode::RoughFire:
        case FireMode::AimFire:
        case FireMode::AimOptFire: return aimMode >= fireMode && aimMode <= FireMode::AimOptFire;
        default: return false;
    }
}

// The fire mode that the pose and weapon allow; the change stays on the character.
void FitFireModeToPose(Monster& shooter, const ItemType& weapon, Pose pose) {
    if (IsWeaponClass(weapon, WeaponClass::MachineGun) && pose == Pose::Stand)
        shooter.CursorAimingType = FireMode::SnapFire;
    if (shooter.CursorAimingType == FireMode::SnapFire && pose != Pose::Stand)
        shooter.CursorAimingType = FireMode::RoughFire;
}

// The point ahead along a direction, cut at the first wall.
Vector3 TracedAimPoint(const Vector3& origin, const Vector3& direction) {
    Vector3 point = origin + direction * AimReach;
    TraceResult result;
    if (Level* level = CurrentLevel();
        level && level->TraceSegment(origin, point, AimTraceMask, trace_mode::SceneObjects, result))
        point = result.Point;
    return point;
}

const char* FireModeName(FireMode mode) {
    switch (mode) {
        case FireMode::SnapFire: return "SnapFire";
        case FireMode::RoughFire: return "RoughFire";
        case FireMode::AimFire: return "AimFire";
        case FireMode::AimOptFire: return "AimOptFire";
        default: return nullptr;
    }
}

void PostFireTutorialEvents(const Monster& shooter, bool burst) {
    const GameMode* mode = FindGameMode();
    if (!mode || mode->Type() != GameType::Tutorial || !shooter.IsLocalSide()) return;
    if (shooter.OnTrial()) return;  // orders tried out, not given
    PostTutorialEvent("Fire Action");
    if (burst) PostTutorialEvent("Burst Fire Action");
    if (const char* name = FireModeName(shooter.CursorAimingType)) PostTutorialEvent(name);
}

// Where along a sweep of the time the target stands: its position projected on the segment
// along the axis in which the segment is longer.
float SweepStart(const Vector3& from, const Vector3& to, const Vector3& at, float sweep) {
    float s = 0;
    if (std::abs(from.X - to.X) > std::abs(from.Z - to.Z))
        s = (at.X - from.X) * sweep / (to.X - from.X);
    else if (to.Z != from.Z)
        s = (at.Z - from.Z) * sweep / (to.Z - from.Z);
    return std::clamp(s, 0.0f, std::max(sweep, 0.0f));
}

// The next place along a sweep: a round's time on, give or take a fifth, turning back at either
// end.
float NextSweepStep(float s, float sweep, float perShot, bool& forward, Random& random) {
    float step = (0.4f * random.Unit() + 0.8f) * perShot;
    if (sweep <= 0) return 0;
    if (forward) {
        s += step;
        if (s > sweep) {
            forward = false;
            s = sweep - std::fmod(s, sweep);
        }
    } else {
        s -= step;
        if (s < 0) {
            forward = true;
            s = std::fmod(-s, sweep);
        }
    }
    return s;
}

// The common end of the fire orders: the turn toward the point, the aim step unless the aim mode
// serves already, the FireAt node, which takes no time when the weapon is raised on the line and
// less when it is on the line or the character creeps, and the rounds; replacing the queue puts
// the list right after the running part.
void HandOverFireOrder(Monster& self, const Vector3& point, const FireRecord& record,
                       ActionList shots, bool replace) {
    FireMode fireMode = record.Mode;
    ActionList list;
    list.push_back(TurnTowardPoint(self, replace, point));
    ActionNode& turn = list.back();
    bool aimed = AimServes(self.AimMode(), fireMode);
    bool onTarget = aimed && self.IsAimedAt(point, true);
    ActionNode fireAt{action::FireAt{record}, self.Position(), record.AimPoint, FireAtStartTime};
    if (!onTarget) {
        self.SetActionDuration(fireAt);
        float share = aimed && self.IsAimedAt(point, false) ? 0.5f
                      : IsCreeping(self.CurWalkType())      ? CreepingAimShare
                                                            : 1.0f;
        fireAt.Remaining *= share;
        fireAt.Total *= share;
    }
    if (aimed)
        turn.As<action::Turn>()->Group = -1;
    else
        list.push_back(self.MakeAimNode(self.Position(), point, fireMode));
    list.push_back(std::move(fireAt));
    list.splice(list.end(), shots);
    if (replace)
        self.InsertActions(std::move(list));
    else
        self.EnqueueActions(std::move(list));
}

}  // namespace

ActionNode TurnTowardPoint(Monster& shooter, bool fromNow, const Vector3& point) {
    Vector3 from = fromNow ? shooter.Position() : shooter.GetQueuedEndPosition();
    Vector3 angles = fromNow ? shooter.Orientation() : shooter.GetQueuedEndOrientation();
    ActionNode turn = MakeTurnNode(angles, from, point, MoveMode::Walk);
    turn.As<action::Turn>()->Animation =
        ChooseAnimationForPose(MotionTurn, MoveMode::Walk, shooter.GetQueuedPose());
    shooter.SetActionDuration(turn);
    return turn;
}

// A burst from a double clip stops where the clip's first half is spent; the clip is turned over
// (a Reload of the weapon) before the other half fires. True when the burst was cut.
bool CutAtDoubleClipHalf(const Item* weapon, int rounds, int& shots) {
    const Item* clip = weapon ? weapon->Clip() : nullptr;
    if (!clip || !IsDoubleClip(clip->Type())) return false;
    const int half = clip->Type().Capacity / 2 + 1;
    if (rounds < half || rounds - shots >= half) return false;
    shots = rounds - half + 1;
    return true;
}

ActionNode TurnClipOver(const Monster& self) {
    return ActionNode{action::Reload{false, false}, self.Position(), self.Position(), 0};
}

void MonsterCombat::QueueFireAction(Monster* target, Vector3& point, bool replace, bool launcher,
                                    bool repeat, Random& random) {
    Monster& self = SelfOf(*this);
    if (repeat && replace) self.CancelActions(CancelScope::KeepUncancellable);
    if (replace)
        self.RemoveNodesOfKinds({ActionKind::FireAt, ActionKind::FireAtCharacter, ActionKind::Aim,
                                 ActionKind::Marker28});
    const Item* weapon = self.ItemInHand();
    const ItemType* type = self.GetHeldWeaponType();
    if (!type) return;

    int rounds = weapon->GetRounds();
    int shots = ShotsOfTrigger(self, *type, rounds, launcher, random);
    const bool turnClip = !launcher && CutAtDoubleClipHalf(weapon, rounds, shots);

    FireMode rememberedMode = self.CursorAimingType;
    if (launcher) self.CursorAimingType = FireMode::SnapFire;
    Pose pose = self.GetQueuedPose();
    FitFireModeToPose(self, *type, pose);
    FireMode fireMode = self.CursorAimingType;

    bool pointMode = !(target && (replace || self.SeesCharacter(*target)));
    Vector3 nodePoint = point;
    if (!pointMode) {
        bool check = self.IsComputerSide();
        if (fireMode == FireMode::AimFire || fireMode == FireMode::AimOptFire) {
            if (repeat)
                point = self.GetAimPointOnBody(*target, point, self.GetWeaponPoint(), true, true,
                                               random);
        } else {
            point =
                self.GetAimPointOnBody(*target, point, self.GetWeaponPoint(), check, check, random);
        }
        nodePoint = point - target->Position();
    }
    if (self.IsComputerSide() && target && !self.FindFriendlySpotter(*target)) {
        point = point + (self.GetKnownPosition(*target) - target->Position());
        pointMode = true;
        nodePoint = point;
        target = nullptr;
    }

    ActionList shotNodes;
    for (int i = 0; i < shots; ++i) {
        std::int32_t option = int(self.CursorBurstType) & 0xFF;
        if (fireMode == FireMode::SnapFire) option |= ShotFlags::Snap;
        if (launcher) option |= ShotFlags::Launcher;
        if (i == 0) option |= ShotFlags::Camera;
        ActionNode shot{action::FireAtCharacter{target ? target->Id() : MonsterId{},
                                                ShotPlan{true, option, {}}},
                        nodePoint, nodePoint, 0};
        self.SetActionDuration(shot);
        shotNodes.push_back(std::move(shot));
    }
    if (turnClip) shotNodes.push_back(TurnClipOver(self));

    FireRecord record;
    record.PointMode = pointMode;
    record.Mode = fireMode;
    record.Target = target ? target->Id() : MonsterId{};
    record.AimPoint = nodePoint;
    record.Repeat = repeat;
    HandOverFireOrder(self, point, record, std::move(shotNodes), replace);
    if (launcher) self.CursorAimingType = rememberedMode;
    self.FireDoneFlag = false;
    PostFireTutorialEvents(self, self.CursorBurstType != TriggerMode::Single);
}

void MonsterCombat::QueueFireActionAt(Monster* target, const Vector3& from, const Vector3& to,
                                      bool replace, int rounds, Random& random) {
    Monster& self = SelfOf(*this);
    if (replace)
        self.RemoveNodesOfKinds({ActionKind::FireAt, ActionKind::FireAtCharacter, ActionKind::Aim,
                                 ActionKind::Marker28});
    const Item* weapon = self.ItemInHand();
    const ItemType* type = self.GetHeldWeaponType();

    // The sweep lasts as long as ten turns from one end to the other would.
    ActionNode toStart = MakeTurnNode(self.Orientation(), self.Position(), from, MoveMode::Walk);
    ActionNode across = MakeTurnNode(toStart.Destination, self.Position(), to, MoveMode::Walk);
    across.As<action::Turn>()->Animation =
        ChooseAnimationForPose(MotionTurn, MoveMode::Walk, self.GetQueuedPose());
    float sweep = SweepTurns * self.EstimateActionTime(across);

    float perShot = type ? type->Firing.FireTime : UnarmedShotTime;
    int loaded = weapon ? weapon->GetRounds() : 0;
    int shots = self.IsComputerSide() && rounds >= 0 ? rounds : TunedBurst(self, loaded, random);
    const bool turnClip = CutAtDoubleClipHalf(weapon, loaded, shots);
    sweep = std::max(sweep, ShortestSweepShots * perShot);
    if (sweep > 0 && shots > 0 && float(shots) * perShot < sweep) perShot = sweep / float(shots);

    float along = 0;
    if (target) {
        Vector3 at = target->Position();
        if (self.IsComputerSide() && !self.FindFriendlySpotter(*target)) {
            at = self.GetKnownPosition(*target);
            target = nullptr;
        }
        along = SweepStart(from, to, at, sweep);
    }

    if (type) FitFireModeToPose(self, *type, self.GetQueuedPose());
    FireMode fireMode = self.CursorAimingType;

    Vector3 start = from, end = to;
    Vector3 sight = from - self.Position();
    Vector3 side = Normalize(Vector3{-sight.Z, 0, sight.X});
    bool narrow = std::abs(Dot(from - to, side)) < NarrowSweep;
    bool targetMode = target && narrow && (replace || self.SeesCharacter(*target));
    if (targetMode && fireMode != FireMode::AimFire && fireMode != FireMode::AimOptFire) {
        bool check = self.IsComputerSide();
        start = end =
            self.GetAimPointOnBody(*target, from, self.GetWeaponPoint(), check, check, random);
    }
    auto nodePointOf = [&](const Vector3& point) {
        return targetMode ? point - target->Position() : point;
    };
    auto pointAt = [&](float s) { return start + (end - start) * (sweep > 0 ? s / sweep : 0); };

    ActionList shotNodes;
    bool forward = true;
    Vector3 first = pointAt(along);
    for (int i = 0; i < shots; ++i) {
        Vector3 point = pointAt(along);
        std::int32_t option = int(self.CursorBurstType) & 0xFF;
        if (fireMode == FireMode::SnapFire) option |= ShotFlags::Snap;
        if (i == 0) option |= ShotFlags::Camera;
        Vector3 nodePoint = nodePointOf(point);
        ActionNode shot{action::FireAtCharacter{targetMode ? target->Id() : MonsterId{},
                                                ShotPlan{true, option, {}}},
                        nodePoint, nodePoint, 0};
        self.SetActionDuration(shot);
        shotNodes.push_back(std::move(shot));
        along = NextSweepStep(along, sweep, perShot, forward, random);
    }
    if (turnClip) shotNodes.push_back(TurnClipOver(self));

    FireRecord record;
    record.PointMode = !targetMode;
    record.Mode = fireMode;
    record.Target = target ? target->Id() : MonsterId{};
    record.AimPoint = nodePointOf(first);
    HandOverFireOrder(self, first, record, std::move(shotNodes), replace);
    self.FireDoneFlag = false;
    PostFireTutorialEvents(self, true);
}

void MonsterOrders::QueueAimAhead(FireMode fireMode) {
    Monster& self = SelfOf(*this);
    const ItemType* type = self.GetHeldWeaponType();
    if (!type || IsWeaponClass(*type, WeaponClass::Grenade)) return;
    if (IsWeaponClass(*type, WeaponClass::MachineGun) && self.CurrentPose() == Pose::Stand)
        fireMode = FireMode::SnapFire;
    bool aimed = self.AimMode() == std::min(fireMode, FireMode::AimOptFire);
    bool raised = aimed && self.WeaponRaised();
    float yaw = self.GetQueuedEndOrientation().Y;
    Vector3 direction{-std::sin(yaw), 0, std::cos(yaw)};
    Vector3 origin = aimed                            ? self.GetWeaponPoint()
                     : fireMode == FireMode::SnapFire ? self.GetHandPoint()
                                                      : self.GetEyePoint();
    Vector3 point = TracedAimPoint(origin, direction);

    FireRecord record;
    record.Mode = std::clamp(fireMode, FireMode::None, FireMode::AimOptFire);
    ActionNode fireAt{action::FireAt{record}, origin, point, FireAtStartTime};
    ActionList list;
    if (!raised) {
        self.SetActionDuration(fireAt);
        if (!aimed) {
            list.push_back(self.MakeAimNode(origin, point, fireMode));
        } else if (self.IsAimedAt(point, false)) {
            fireAt.Remaining *= 0.5f;
            fireAt.Total *= 0.5f;
        }
    }
    list.push_back(std::move(fireAt));
    self.EnqueueActions(std::move(list));
    self.FireDoneFlag = false;
}

void MonsterCombat::QueueAimAtPoint(const Vector3& point) {
    Monster& self = SelfOf(*this);
    const ItemType* type = self.GetHeldWeaponType();
    if (!self.CanAimAt(point) || !type || IsWeaponClass(*type, WeaponClass::Grenade)) return;
    FireMode fireMode = self.CursorAimingType;
    if (IsWeaponClass(*type, WeaponClass::MachineGun) && self.CurrentPose() == Pose::Stand)
        fireMode = FireMode::SnapFire;
    bool aimed = self.AimMode() == std::min(fireMode, FireMode::AimOptFire);
    self.RemovePendingMoves();
    Vector3 origin = aimed                            ? self.GetWeaponPoint()
                     : fireMode == FireMode::SnapFire ? self.GetHandPoint()
                                                      : self.GetEyePoint();
    Vector3 aimPoint = TracedAimPoint(origin, Normalize(point - origin));

    FireRecord record;
    record.Mode = std::clamp(fireMode, FireMode::None, FireMode::AimOptFire);
    ActionNode fireAt{action::FireAt{record}, origin, aimPoint, FireAtStartTime};
    self.SetActionDuration(fireAt);
    if (aimed && self.IsAimedAt(point, true)) {
        fireAt.Remaining *= 0.5f;
        fireAt.Total *= 0.5f;
    }
    ActionList list;
    list.push_back(TurnTowardPoint(self, false, point));
    if (aimed)
        list.back().As<action::Turn>()->Group = -1;
    else
        list.push_back(self.MakeAimNode(origin, aimPoint, fireMode));
    list.push_back(std::move(fireAt));
    self.EnqueueActions(std::move(list));
    self.FireDoneFlag = false;
}

void MonsterOrders::QueueVictory(float duration) {
    Monster& self = SelfOf(*this);
    if (self.IsDead() || self.IsIncapacitated() || self.CannotWalk()) return;
    if (const ActionNode* head = self.Head(); head && head->Is(ActionKind::HitReaction)) return;
    if (!self.IsRunHere() || self.CurrentPose() != Pose::Stand || !self.SeesNoEnemy()) return;
    self.CancelActions(CancelScope::KeepUncancellable);
    ActionList list;
    list.push_back(ActionNode{action::Victory{}, self.Position(), self.Position(), duration});
    self.EnqueueActions(std::move(list));
}

void MonsterCombat::SetPreparedAimPoint(const Vector3& point) {
    // The weapon comes up on the line to the point and stays there: a fire order at the point
    // then needs no aiming time.
    QueueAimAtPoint(point);
}

void MonsterCombat::RemoveShotsAt(const Monster& target) {
    Monster& self = SelfOf(*this);
    ActionList& queue = self.Actions();
    ActionList removed;
    for (auto it = queue.begin(); it != queue.end();) {
        const auto* shot = it->As<action::FireAtCharacter>();
        if (shot && shot->Target == target.Id())
            removed.splice(removed.end(), queue, it++);
        else
            ++it;
    }
    self.ForgetNodes(removed);
}

}  // namespace w9
