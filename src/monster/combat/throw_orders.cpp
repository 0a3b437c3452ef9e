// Throw and launch orders: the arc from the hand (or the launcher) to the target is worked out
// before anything is queued, with the thrower's scatter, and the turn, the throw or launch node
// and the pose changes around it go to the queue.
#include <algorithm>
#include <cmath>

#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "core/math/random.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/combat/throw_arcs.h"
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

constexpr float LightestThrow = 500.0f;  // grams: anything lighter leaves at full speed
constexpr float DefaultLobHeight = 0.3f;
constexpr float UnsetLobHeight = 1000000.0f;
constexpr float LobStep = 0.05f;
constexpr float ReachedTarget = 0.5f;  // a hit this near the target does not block the arc
constexpr float EmptyLauncherSpeed = 76.0f;
constexpr float RicochetSpeedShare = 0.31f;
constexpr float RocketGravity = 0.1f;
constexpr float MaxLaunchScatter = 0.6f;
constexpr float FarthestLaunchScatter = 15.0f;
constexpr float LauncherFailAngle = 0.7853982f;
constexpr float TwoPi = 6.2831855f;

const LevelGeometry* CurrentGeometry() {
    Level* level = CurrentLevel();
    return level ? &level->Geometry() : nullptr;
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Z - a.Z) * (b.Z - a.Z));
}

// Whether the arc meets something short of the target.
bool ArcBlocked(const Vector3& release, const Vector3& velocity, const Vector3& target,
                Vector3* hit = nullptr) {
    std::optional<ArcHit> met = TraceArc(CurrentGeometry(), release, velocity);
    if (!met || Length(met->Point - target) <= ReachedTarget) return false;
    if (hit) *hit = met->Point;
    return true;
}

// The lob of the player's throw: the arc that rises lob.Height above the hand and comes down on
// the target, at most vmax fast.
Vector3 SolveLob(const Vector3& release, const Vector3& target, float horizontalSpeed, float vmax,
                 LobRecord& lob) {
    Vector3 flat{target.X - release.X, 0, target.Z - release.Z};
    float d = Length(flat);
    Vector3 direction = d > 0 ? flat * (1 / d) : Vector3{0, 0, 1};
    float h = target.Y - release.Y;
    float vy = std::min(std::sqrt(2 * ThrowGravity * lob.Height), std::sin(SteepestThrow) * vmax);
    float toTarget = Length(target - release);
    float smallest = 1000000.0f;
    Vector3 remembered = direction * horizontalSpeed + Vector3{0, vy, 0};
    while (vy >= 0) {
        Vector3 velocity = direction * horizontalSpeed + Vector3{0, vy, 0};
        float disc = vy * vy - 2 * ThrowGravity * h;
        if (disc >= 0) {
            float t = (vy + std::sqrt(disc)) * 0.101936795f;
            Vector3 landing = release + direction * (horizontalSpeed * t) + Vector3{0, h, 0};
            float flown = Length(landing - release);
            float q = flown > 0 ? toTarget / flown : 1000000.0f;
            if (q < smallest && Length(velocity) <= vmax) {
                smallest = q;
                remembered = velocity;
            }
            Vector3 scaled = direction * (horizontalSpeed * q) + Vector3{0, vy, 0};
            if (Length(scaled) <= vmax) {
                lob.Apex = vy * vy / (2 * ThrowGravity);
                return scaled;
            }
        }
        vy -= LobStep;
    }
    lob.Apex = remembered.Y * remembered.Y / (2 * ThrowGravity);
    return remembered;
}

// The player's throw height in the controller's throw mode for the local side, else none.
LobRecord LobFor(const Monster& thrower, ControllerMode throwMode) {
    LobRecord lob;
    lob.Height = DefaultLobHeight;
    PlayerController* controller = FindPlayerController();
    if (controller && thrower.IsLocalSide() && controller->Mode() == throwMode) {
        float height = controller->Params().Carry.ThrowHeight;
        if (height != UnsetLobHeight && height > 0) lob.Height = height;
    }
    return lob;
}

// The scatter of a thrower's aim: a share of the distance in a random direction.
void ScatterThrow(const Monster& thrower, const Vector3& from, Vector3& target, Random& random) {
    // The order preview shows where the throw is aimed.
    if (!FindPlayerController() || thrower.TrialKind() == OrderTrialKind::Preview) return;
    float r = 0;
    if (!thrower.IsComputerSide())
        r = std::clamp(float(100 - thrower.Skills()[Skill::THR]) * 0.002f + 0.05f, 0.05f, 0.25f);
    float u1 = random.Unit();
    float u2 = random.Unit();
    float distance = HorizontalDistance(from, target);
    float angle = u2 * TwoPi;
    target.X += std::sin(angle) * r * u1 * distance;
    target.Z += std::cos(angle) * r * u1 * distance;
}

ActionNode PoseNode(Pose pose) { return ActionNode{action::SetPose{pose, MoveMode::Walk}}; }

// The pose changes around a throw: up to sitting from lying first, back afterwards.
void FrameByPose(ActionList& list, Pose before, ActionList::iterator first) {
    if (before == Pose::Lay) list.insert(first, PoseNode(Pose::Sit));
    if (before != Pose::Stand) list.push_back(PoseNode(before));
}

void Hand(Monster& self, ActionList list, bool immediate) {
    if (immediate)
        self.InsertActions(std::move(list));
    else
        self.EnqueueActions(std::move(list));
}

// Holds the character in the still of the animation (the idle of the pose when it has none) at
// a share of its length, with the model in the hands following the hand.
class StillAt {
public:
    StillAt(Monster& character, Anim animation, Anim idle, float share)
        : m_Posed(character, Pick(character, animation, idle),
                  share * character.GetAnimationLength(Pick(character, animation, idle))) {
        if (ModelInstance* hands = character.HandModel()) hands->UpdateFromParent(true);
    }

private:
    static Anim Pick(const Monster& character, Anim animation, Anim idle) {
        return character.HasAnimation(animation) ? animation : idle;
    }
    MonsterAnimation::PoseForAMoment m_Posed;
};

}  // namespace

Vector3 MonsterCombat::GetThrowReleasePoint(Pose pose) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    // Halfway through the throw the hand lets go.
    Anim throwing = pose == Pose::Lay   ? Anim::ThrowLay
                    : pose == Pose::Sit ? Anim::ThrowSit
                                        : Anim::ThrowStand;
    Anim idle = pose == Pose::Lay   ? Anim::IdleLay
                : pose == Pose::Sit ? Anim::IdleSit
                                    : Anim::IdleStand;
    StillAt posed(self, throwing, idle, 0.5f);
    return self.GetHandPoint();
}

namespace {

// The muzzle of the launcher in the still of its firing animation for the pose: a launcher
// weapon at the end of its raising, an under-barrel tube halfway through the shot.
Vector3 LaunchReleasePoint(Monster& self, Pose pose, bool launcherWeapon) {
    Anim animation = Anim::ShootStand;
    Anim idle = Anim::IdleStand;
    float share = 0.5f;
    if (pose == Pose::Lay) {
        animation = Anim::ShootLay;
        idle = Anim::IdleLay;
    } else if (pose == Pose::Sit) {
        animation = launcherWeapon ? Anim::PrepareLauncherSit : Anim::ShootSit;
        idle = Anim::IdleSit;
        if (launcherWeapon) share = 0.999f;
    } else if (launcherWeapon) {
        animation = Anim::PrepareLauncherStand;
        share = 0.999f;
    }
    StillAt posed(self, animation, idle, share);
    return self.GetWeaponPoint();
}

}  // namespace

int ComputeShotGeometry(const Monster& thrower, ThrowSolution& solution, LobRecord* lob, Pose pose,
                        const Item* item) {
    if (!item) item = thrower.ItemInHand();
    if (!item) return 0;
    solution.Release = thrower.GetThrowReleasePoint(pose);
    const Vector3 release = solution.Release;
    Vector3& target = solution.Target;
    float h = target.Y - release.Y;
    float mass = std::max(float(item->GetWeight()), LightestThrow);
    float vmax = std::sqrt(LightestThrow / mass) * thrower.Skills().GetThrowSpeed();
    float d = HorizontalDistance(release, target);

    float angle = 0;
    float speed = vmax;
    bool found = false;
    if (!lob) {
        for (float theta = 0; theta < SteepestThrow; theta += AngleStep) {
            float needed = LaunchSpeedForAngle(theta, d, h);
            if (needed <= 0 || needed >= vmax) continue;
            if (ArcBlocked(release, LaunchVelocity(release, target, theta, needed), target))
                continue;
            angle = theta;
            speed = needed;
            found = true;
            break;
        }
        if (!found) {
            std::optional<LaunchAngle> solved = SolveLaunchAngle(vmax, h, d, 1, false);
            angle = solved ? solved->Angle : HighArcBottom;
            float range = RangeForAngle(angle, vmax, h, 1, 1);
            if (range > 0 && range < d) target = LerpPoint(release, target, range / d);
            Vector3 hit;
            if (ArcBlocked(release, LaunchVelocity(release, target, angle, vmax), target, &hit))
                target = hit;
        }
        solution.Angle = angle;
        solution.Velocity = LaunchVelocity(release, target, angle, speed);
        return 1;
    }

    if (lob->Height == UnsetLobHeight) lob->Height = DefaultLobHeight;
    for (float theta = 0; theta < SteepestThrow; theta += AngleStep) {
        float needed = LaunchSpeedForAngle(theta, d, h);
        if (needed > 0 && needed < vmax) {
            angle = theta;
            speed = needed;
            found = true;
            break;
        }
    }
    if (!found) {
        PlayerController* controller = FindPlayerController();
        float chosen = controller ? controller->Params().Carry.ThrowAngle : 0;
        angle = chosen > 0 && chosen < SteepestThrow ? chosen : HighArcBottom;
        speed = vmax;
    }
    solution.Velocity = SolveLob(release, target, speed * std::cos(angle), vmax, *lob);
    float horizontal = std::sqrt(solution.Velocity.X * solution.Velocity.X +
                                 solution.Velocity.Z * solution.Velocity.Z);
    solution.Angle = std::atan2(solution.Velocity.Y, horizontal);
    return found ? 1 : 0;
}

void ComputeShotGeometry(const Monster& thrower, Vector3& point, Pose pose, const Item* item) {
    ThrowSolution solution;
    solution.Target = point;
    ComputeShotGeometry(thrower, solution, nullptr, pose, item);
    point = solution.Target;
}

bool MonsterCombat::ComputeLaunch(ThrowSolution& solution, Pose pose, const Item* item,
                                  bool ricochet) const {
    const Monster& self = SelfOf(*this);
    if (!item) return false;
    const Item* launcher = item->FindAttachment(AttachmentKind::ILauncher);
    bool launcherWeapon = !launcher && item->Kind() == ItemKind::Weapon &&
                          item->Type().Firing.Class == WeaponClass::Launcher;
    if (!launcher && !launcherWeapon) return false;

    const ItemType* round = launcher ? launcher->GetAmmoType() : item->GetAmmoType();
    float factor = round && IsRocket(*round) ? RocketGravity : 1.0f;
    float speed = 0;
    if (launcher)
        speed = round && !(launcher->Explosive && launcher->Explosive->SpentShell)
                    ? round->Ammo.MuzzleSpeed
                    : EmptyLauncherSpeed;
    else if (round)
        speed = round->Ammo.MuzzleSpeed;
    if (ricochet) speed *= RicochetSpeedShare;
    if (pose != Pose::Lay && pose != Pose::Sit && pose != Pose::Stand) return false;

    solution.Release = LaunchReleasePoint(const_cast<Monster&>(self), pose, launcherWeapon);
    const Vector3 release = solution.Release;
    Vector3& target = solution.Target;
    float d = HorizontalDistance(release, target);
    float h = target.Y - release.Y;
    std::optional<LaunchAngle> solved = SolveLaunchAngle(speed, h, d, factor, ricochet);
    float angle = solved ? solved->Angle : LauncherFailAngle;
    float range = RangeForAngle(angle, speed, h, 1, factor);
    if (range > 0 && d > 0) target = LerpPoint(release, target, range / d);
    if (std::optional<Vector3> hit =
            TraceLaunchApex(CurrentGeometry(), speed, angle, release, target, factor))
        target = *hit;
    solution.Angle = angle;
    solution.Velocity = LaunchVelocity(release, target, angle, speed);
    return true;
}

void MonsterCombat::QueueGrenadeThrow(const Vector3& target, bool immediate, int doNotSetup,
                                      Random& random) {
    Monster& self = SelfOf(*this);
    self.RemoveNodesOfKinds({ActionKind::ThrowGrenade});
    Vector3 start = immediate ? self.Position() : self.GetQueuedEndPosition();
    Pose pose = immediate ? self.CurrentPose() : self.GetQueuedPose();
    bool computer = self.IsComputerSide();
    LobRecord lob = LobFor(self, ControllerMode::GrenadeAim);

    ThrowSolution solution;
    solution.Target = target;
    ScatterThrow(self, start, solution.Target, random);
    Vector3 aimed = solution.Target;
    Pose throwPose = pose == Pose::Lay ? Pose::Sit : pose;
    ComputeShotGeometry(self, solution, computer ? nullptr : &lob, throwPose, nullptr);
    // A computer side throws at its point: only the velocity of the solver is kept.
    if (computer) solution.Target = aimed;

    ActionList list;
    list.push_back(TurnTowardPoint(self, immediate, solution.Target));
    auto first = list.begin();
    ActionNode throwing{action::ThrowGrenade{ThrowOrder{solution.Velocity, doNotSetup}}, start,
                        solution.Target, TimeFromAnimation};
    self.SetActionDuration(throwing);
    list.push_back(std::move(throwing));
    FrameByPose(list, pose, first);
    Hand(self, std::move(list), immediate);
}

void MonsterCombat::QueueLaunchGrenade(const Vector3& target, bool immediate, Random& random) {
    Monster& self = SelfOf(*this);
    const Item* weapon = self.ItemInHand();
    if (!weapon) return;
    self.RemoveNodesOfKinds({ActionKind::LaunchGrenade});
    FireMode fireMode = self.CursorAimingType;
    float r = std::clamp(float(100 - self.Skills()[Skill::HWP]) * 0.0024f + 0.01f, 0.01f, 0.25f);
    float timeFactor = 1.0f;
    if (fireMode == FireMode::SnapFire) {
        r *= 2;
        timeFactor = 0.5f;
    } else if (fireMode == FireMode::RoughFire) {
        r *= 1.3f;
        timeFactor = 0.7f;
    }
    r = std::min(r, MaxLaunchScatter);
    Vector3 start = immediate ? self.Position() : self.GetQueuedEndPosition();
    Pose pose = immediate ? self.CurrentPose() : self.GetQueuedPose();

    ThrowSolution solution;
    solution.Target = target;
    float yaw = random.Unit() * TwoPi;
    Vector3 direction{std::sin(yaw), 0, std::cos(yaw)};
    if (fireMode != FireMode::SnapFire) {
        float tilt = (random.Unit() - 0.5f) * TwoPi;
        direction =
            Vector3{direction.X * std::cos(tilt), std::sin(tilt), direction.Z * std::cos(tilt)};
    }
    float distance = Length(target - start);
    solution.Target += direction * std::min(FarthestLaunchScatter, random.Unit() * distance * r);
    bool ricochet = fireMode == FireMode::SnapFire;
    if (!ComputeLaunch(solution, pose, weapon, ricochet)) return;

    ActionList list;
    list.push_back(TurnTowardPoint(self, immediate, solution.Target));
    if (fireMode != self.AimMode())
        list.push_back(self.MakeAimNode(start, solution.Target, fireMode));
    FireRecord fire;
    fire.PointMode = true;
    fire.Mode = std::clamp(fireMode, FireMode::None, FireMode::AimOptFire);
    fire.AimPoint = {};
    fire.AimPoseVector = solution.Velocity;
    ActionNode fireAt{action::FireAt{fire}, start, solution.Target, TimeFromAnimation};
    self.SetActionDuration(fireAt);
    fireAt.Remaining *= timeFactor;
    fireAt.Total *= timeFactor;
    list.push_back(std::move(fireAt));
    ActionNode launch{action::LaunchGrenade{LaunchRecord{solution.Angle, -1, ricochet}, ricochet},
                      start, solution.Target, TimeFromAnimation};
    self.SetActionDuration(launch);
    list.push_back(std::move(launch));
    self.FireDoneFlag = false;
    Hand(self, std::move(list), immediate);
}

void MonsterCombat::QueueThrowItem(std::unique_ptr<Item> item, const Vector3& target,
                                   bool immediate, bool skipTiming, Random& random) {
    Monster& self = SelfOf(*this);
    if (!item) return;
    Vector3 start = immediate ? self.Position() : self.GetQueuedEndPosition();
    Pose pose = immediate ? self.CurrentPose() : self.GetQueuedPose();
    LobRecord lob = LobFor(self, ControllerMode::CarryingItem);
    ThrowSolution solution;
    solution.Target = target;
    ScatterThrow(self, start, solution.Target, random);
    ComputeShotGeometry(self, solution, self.IsComputerSide() ? nullptr : &lob, pose, item.get());

    ActionList list;
    Vector3 level{solution.Target.X, start.Y, solution.Target.Z};
    if (Length(level - start) > 0.1f)
        list.push_back(TurnTowardPoint(self, immediate, solution.Target));
    ItemThrowRecord record;
    record.Thrown = CarriedItem(std::move(item));
    record.Velocity = solution.Velocity;
    record.Seed = random.Reseed();
    ActionNode throwing{action::ThrowItem{std::move(record)}, start, solution.Target,
                        skipTiming ? 0.0f : TimeFromAnimation};
    if (!skipTiming) self.SetActionDuration(throwing);
    list.push_back(std::move(throwing));
    for (ActionNode& node : list) node.Divisible = node.Cancellable = false;
    Hand(self, std::move(list), immediate);
}

void MonsterCombat::QueueThrowKnife(Monster& target, const Vector3& offset, bool immediate) {
    Monster& self = SelfOf(*this);
    self.RemoveNodesOfKinds({ActionKind::ThrowKnife});
    Vector3 start = immediate ? self.Position() : self.GetQueuedEndPosition();
    Pose pose = immediate ? self.CurrentPose() : self.GetQueuedPose();
    ActionList list;
    list.push_back(TurnTowardPoint(self, immediate, target.Position() + offset));
    auto first = list.begin();
    ActionNode throwing{action::ThrowKnife{target.Id(), -1}, start, offset, TimeFromAnimation};
    self.SetActionDuration(throwing);
    list.push_back(std::move(throwing));
    FrameByPose(list, pose, first);
    Hand(self, std::move(list), immediate);
}

}  // namespace w9
