// The fire orders of the main selected character: a shot at the character or the point under the
// cursor, a sweep along a dragged line, the launcher, the grenade throw at the end of the drawn
// trajectory, hand-to-hand and the throw of the held item at a character.
#include "ai/actiongraph/reload_step.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/order_targets.h"
#include "control/orders/player_orders.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/orders/order_remarks.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

// The fire type that fires the under-barrel launcher.
// What the screen ray of a fire order meets: the level and every character's model.
constexpr std::uint32_t FireTraceMask =
    trace_mask::SolidClasses | trace_mask::Models | trace_mask::ModelsByMesh;
// Hand-to-hand: bare hands, the bayonet on the weapon, a blade in the hand; any body zone.
constexpr int BareHands = 0;
constexpr int FixedBayonet = 1;
constexpr int BladeInHand = 2;
constexpr int AnyZone = 5;
// The ray through the cursor goes on past the shooter's own body in steps this long, a few
// times, up to this far.
constexpr float OwnBodyStep = 0.05f;
// Seconds that a character fired at keeps what it holds marked.
constexpr float TargetHighlightTime = 0.6f;
constexpr int OwnBodyRetraces = 8;
constexpr float RayReach = 500.0f;
// How far below the cursor's point the ground under a mine is looked for.
constexpr float MineGroundProbe = 0.0375f;

Monster* FindCharacter(int id) { return FindMonsterById(MonsterId{id}); }

// The weapon fires now; when it does not, a jammed one is re-locked and an empty one reloaded,
// and the character says so when nothing helped.
bool ReadyToFire(PlayerController& controller, Monster& shooter, bool launcher) {
    if (launcher) {
        if (shooter.HeldLauncherHasAmmo()) return true;
        SayImpossibleToPerform(OrderRemark::Fire, shooter);
        return false;
    }
    bool blocked = false;
    if (shooter.CanFireHeldWeapon(false, &blocked)) return true;
    bool helped = false;
    if (blocked) {
        shooter.QueueReLock(false);
    } else if (!IsHudWindowOpen()) {
        helped = TryReloadWeapon(shooter);
    }
    if (!helped && !controller.Previewing) SayImpossibleToPerform(OrderRemark::Fire, shooter);
    return false;
}

// What the ray through the cursor meets first; the shooter's own body does not count, the ray
// goes on through it.
bool TraceFromCursor(PlayerController& controller, const Monster& shooter, TraceResult& result) {
    bool hit = controller.Host().TraceScreenPoint(controller.CursorX(), controller.CursorY(),
                                                  FireTraceMask, -1, result);
    const Camera* camera = FindCamera();
    for (int tries = 0; hit && CharacterHitBy(result) == &shooter; ++tries) {
        Vector3 along = camera ? result.Point - camera->Position() : Vector3{};
        if (tries == OwnBodyRetraces || IsZeroVector(along)) {
            result.Model = -1;
            break;
        }
        along = Normalize(along);
        Vector3 from = result.Point + along * OwnBodyStep;
        TraceResult beyond;
        if (!controller.Host().TraceSegment(from, from + along * RayReach, FireTraceMask,
                                            trace_mode::All, beyond)) {
            result.Model = -1;
            break;
        }
        result = beyond;
    }
    return hit;
}

}  // namespace

void OrderFire(PlayerController& controller) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    bool launcher = shooter->CursorBurstType == TriggerMode::UnderBarrel;
    bool suspended = false;
    if (!controller.Previewing) {
        suspended = controller.Host().InMainScreen() && SuspendRunningGraph(*shooter);
        if (!ReadyToFire(controller, *shooter, launcher)) {
            ResumeSuspendedGraph(*shooter, suspended);
            return;
        }
    }

    Monster* target = nullptr;
    Vector3 point;
    if (controller.Mode() == ControllerMode::Attack) {
        target = FindCharacter(controller.Params().Target.Character);
        if (target == shooter) target = nullptr;
        // The point that the cursor shows on a body or a thing, the shooter's own body passed
        // through; aimed shots go to the point when the cursor shows only the ground there.
        TraceResult picked;
        bool onModel = false;
        if (TraceFromCursor(controller, *shooter, picked)) {
            point = picked.Point;
            onModel = picked.Model >= 0;
        } else {
            point = controller.GetCursorWorldPoint();
        }
        FireMode aim = shooter->CursorAimingType;
        if (!onModel && (aim == FireMode::AimFire || aim == FireMode::AimOptFire)) target = nullptr;
    } else {
        point = controller.GetCursorWorldPoint(controller.AimOffset);
    }
    if (!shooter->CanAimAt(point) || !controller.Host().InMainScreen()) {
        ResumeSuspendedGraph(*shooter, suspended);
        return;
    }
    bool repeat = controller.Host().KeyDown(VirtualKey::Alt);
    shooter->QueueFireAction(target, point, !IsSelectedControlled(), launcher, repeat,
                             controller.OrderRandom());
    if (!controller.Previewing && target) {
        target->HighlightTimer = TargetHighlightTime;
        SayOrderConfirmation(OrderRemark::Fire, *shooter, point);
    }
    if (!controller.Previewing) shooter->UpdateCameraSight(point, RememberedViewKind::AbsoluteKept);
    ResumeSuspendedGraph(*shooter, suspended);
}

void SetPreparedAimPoint(PlayerController& controller) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    shooter->SetPreparedAimPoint(controller.GetCursorWorldPoint(controller.AimOffset));
}

void OrderAimedFire(PlayerController& controller) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    if (!shooter->CanFireHeldWeapon(false)) {
        if (!controller.Previewing) SayImpossibleToPerform(OrderRemark::Fire, *shooter);
        return;
    }
    TraceResult result;
    TraceFromCursor(controller, *shooter, result);
    Vector3 aim = result.Point + Vector3{0, controller.AimOffset, 0};
    ModeLine& line = controller.Params().Line;
    if (line.LineTarget < 0)
        if (Monster* hit = CharacterHitBy(result); hit && hit != shooter)
            line.LineTarget = hit->Id().Value;
    Monster* target = FindCharacter(line.LineTarget);
    if (controller.Host().KeyDown(VirtualKey::Alt) && target) {
        shooter->QueueFireAction(target, aim, true, false, true, controller.OrderRandom());
    } else {
        Vector3 from = line.LineStart.value_or(aim);
        shooter->QueueFireActionAt(target, from, aim, true, -1, controller.OrderRandom());
    }
    if (!controller.Previewing) {
        shooter->UpdateCameraSight(aim, RememberedViewKind::AbsoluteKept);
        SayOrderConfirmation(OrderRemark::Fire, *shooter, aim);
    }
}

void OrderLauncherFire(PlayerController& controller) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    bool underBarrel = shooter->HeldLauncherHasAmmo();
    if (!underBarrel && !shooter->IsLauncherLoaded()) {
        if (!controller.Previewing) SayImpossibleToPerform(OrderRemark::Launcher, *shooter);
        return;
    }
    Vector3 point = controller.GetCursorWorldPoint(controller.AimOffset);
    if (shooter->CanAimAt(point)) {
        if (underBarrel) {
            shooter->QueueFireAction(nullptr, point, true, true, false, controller.OrderRandom());
        } else {
            shooter->QueueLaunchGrenade(point, true, controller.OrderRandom());
        }
    }
    if (controller.Previewing) return;
    controller.PopMode();
    SayOrderConfirmation(OrderRemark::Launcher, *shooter, point);
    shooter->UpdateCameraSight(point, RememberedViewKind::AbsoluteKept);
}

void OrderGrenadeThrow(PlayerController& controller) {
    Monster* thrower = MainSelectedCharacter();
    if (!thrower || !thrower->HoldsGrenade()) return;
    std::vector<Vector3>& path = controller.Params().Aim.TrajectoryPoints;
    // The trajectory is drawn as the cursor moves: a click before that draws it first.
    if (path.empty()) controller.UpdateFrame(true);
    if (path.empty()) return;
    Vector3 point = path.back();
    thrower->CancelActions(CancelScope::KeepUncancellable);
    thrower->QueueGrenadeThrow(point, true, false, controller.OrderRandom());
    if (!controller.Previewing) controller.ChangeMode(ControllerMode::Move);
}

void StepOutAndFire(PlayerController& controller) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter || !StepOrTurn(controller, true)) return;
    Vector3 point = controller.GetCursorWorldPoint(controller.AimOffset);
    shooter->LowerWeapon(true);
    shooter->SetAimModeOnly(shooter->CursorAimingType);
    shooter->AimTriggerMode = shooter->CursorBurstType;
    shooter->QueueFireAction(nullptr, point, false, false, false, controller.OrderRandom());
    if (!controller.Previewing) shooter->UpdateCameraSight(point, RememberedViewKind::AbsoluteKept);
}

void OrderMelee(PlayerController& controller) {
    Monster* attacker = MainSelectedCharacter();
    if (!attacker) return;
    Monster* target =
        FindCharacter(OtherSideCharacterAt(controller.CursorX(), controller.CursorY()));
    if (!target) {
        if (!controller.Previewing) SayImpossibleToPerform(OrderRemark::Melee, *attacker);
        return;
    }
    int move = BareHands;
    const Item* held = attacker->ItemInHand();
    if (attacker->CurrentPose() != Pose::Lay && attacker->HoldsKnife()) {
        move = BladeInHand;
    } else if (held && held->FindAttachment(AttachmentKind::Bayonet)) {
        move = FixedBayonet;
    }
    attacker->QueueMeleeAttack(*target, move, AnyZone, true);
    if (!controller.Previewing)
        SayOrderConfirmation(OrderRemark::Melee, *attacker, target->Position());
}

void OrderThrowAtCharacter(PlayerController& controller) {
    Monster* thrower = MainSelectedCharacter();
    if (!thrower) return;
    Monster* target = FindCharacter(HostileCharacterAt(controller.CursorX(), controller.CursorY()));
    if (!target) return;
    TraceResult result;
    Vector3 offset = target->CollisionBox().Centre();
    if (TraceFromCursor(controller, *thrower, result) && CharacterHitBy(result) == target)
        offset = result.Point - target->Position();
    thrower->QueueThrowKnife(*target, offset, false);
    if (!controller.Previewing) controller.ChangeMode(ControllerMode::Melee);
}

void OrderPlaceMine(PlayerController& controller) {
    Monster* placer = MainSelectedCharacter();
    if (!placer || !placer->HoldsNewMine()) return;
    float height = placer->GetWeaponPoint().Y - placer->Position().Y;
    Vector3 point = controller.GetCursorWorldPoint(height);
    const ModeLine& line = controller.Params().Line;
    bool withString = controller.Mode() == ControllerMode::StringMine && line.LineGround;
    if (withString && line.LineStart) {
        // The string reaches no farther than the mine's own: beyond, its end is pulled back
        // along the line toward the cursor.
        float reach = placer->ItemInHand()->Type().Mine.MaxStringLength;
        Vector3 along = point - *line.LineStart;
        float length = Length(along);
        if (length > reach && length > 0) point = *line.LineStart + along * (reach / length);
    }
    Vector3 ground = controller.GetGroundPointBelow(point, MineGroundProbe);
    Vector3 spot = withString ? *line.LineGround : ground;
    placer->QueuePlaceMine(spot, ground, withString);
    if (!controller.Previewing) controller.PopMode();
}

void UseDetonator(PlayerController& controller) {
    Monster* main = MainSelectedCharacter();
    // A plan being made sets nothing off.
    if (controller.Previewing || !main || IsSelectedControlled()) return;
    if (main->HoldsMineController()) DetonateLinkedCharges(*main->ItemInHand());
}

}  // namespace w9
