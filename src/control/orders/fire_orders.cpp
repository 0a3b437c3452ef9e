// The fire orders of the main selected character: a shot at the character or the point under the
// cursor, a sweep along a dragged line, the launcher, the grenade throw at the end of the drawn
// trajectory, hand-to-hand and the throw of the held item at a character.
#include "ai/actiongraph/reload_step.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/order_effects.h"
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
constexpr int OwnBodyRetraces = 8;
constexpr float RayReach = 500.0f;
// How far below the cursor's point the ground under a mine is looked for.
constexpr float MineGroundProbe = 0.0375f;

Monster* FindCharacter(MonsterId id) { return FindMonsterById(id); }

// The weapon fires now; when it does not, a jammed one is re-locked and an empty one reloaded,
// and the character says so when nothing helped.
bool ReadyToFire(OrderEffects& effects, Monster& shooter, bool launcher) {
    if (launcher) {
        if (shooter.HeldLauncherHasAmmo()) return true;
        effects.Add(order_effect::Refuse{OrderRemark::Fire, &shooter});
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
    if (!helped) effects.Add(order_effect::Refuse{OrderRemark::Fire, &shooter});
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
    ClickEffects effects(controller);
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    // A click first holds the character's action graph and sees to the weapon; the preview shows
    // the shot of a weapon that is ready.
    if (controller.Host().InMainScreen()) effects.Add(order_effect::HoldGraph{shooter});
    bool launcher = shooter->CursorBurstType == TriggerMode::UnderBarrel;
    if (!ReadyToFire(effects, *shooter, launcher)) {
        effects.Add(order_effect::ResumeGraph{shooter});
        return;
    }
    OrderFire(controller, effects);
}

void OrderFire(PlayerController& controller, OrderEffects& effects) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    bool launcher = shooter->CursorBurstType == TriggerMode::UnderBarrel;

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
        effects.Add(order_effect::ResumeGraph{shooter});
        return;
    }
    bool repeat = controller.Host().KeyDown(VirtualKey::Alt);
    shooter->QueueFireAction(target, point, !IsSelectedControlled(), launcher, repeat,
                             controller.OrderRandom());
    if (target) {
        effects.Add(order_effect::Highlight{target});
        effects.Add(order_effect::Confirm{OrderRemark::Fire, shooter, point});
    }
    effects.Add(order_effect::Sight{shooter, point, RememberedViewKind::AbsoluteKept});
    effects.Add(order_effect::ResumeGraph{shooter});
}

void SetPreparedAimPoint(PlayerController& controller) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    shooter->SetPreparedAimPoint(controller.GetCursorWorldPoint(controller.AimOffset));
}

void OrderAimedFire(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderAimedFire(controller, effects);
}

void OrderAimedFire(PlayerController& controller, OrderEffects& effects) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    if (!shooter->CanFireHeldWeapon(false)) {
        effects.Add(order_effect::Refuse{OrderRemark::Fire, shooter});
        return;
    }
    TraceResult result;
    TraceFromCursor(controller, *shooter, result);
    Vector3 aim = result.Point + Vector3{0, controller.AimOffset, 0};
    ModeLine& line = controller.Params().Line;
    if (!line.LineTarget)
        if (Monster* hit = CharacterHitBy(result); hit && hit != shooter)
            line.LineTarget = hit->Id();
    Monster* target = FindCharacter(line.LineTarget);
    if (controller.Host().KeyDown(VirtualKey::Alt) && target) {
        shooter->QueueFireAction(target, aim, true, false, true, controller.OrderRandom());
    } else {
        Vector3 from = line.LineStart.value_or(aim);
        shooter->QueueFireActionAt(target, from, aim, true, -1, controller.OrderRandom());
    }
    effects.Add(order_effect::Sight{shooter, aim, RememberedViewKind::AbsoluteKept});
    effects.Add(order_effect::Confirm{OrderRemark::Fire, shooter, aim});
}

void OrderLauncherFire(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderLauncherFire(controller, effects);
}

void OrderLauncherFire(PlayerController& controller, OrderEffects& effects) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    bool underBarrel = shooter->HeldLauncherHasAmmo();
    if (!underBarrel && !shooter->IsLauncherLoaded()) {
        effects.Add(order_effect::Refuse{OrderRemark::Launcher, shooter});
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
    effects.Add(order_effect::PopMode{});
    effects.Add(order_effect::Confirm{OrderRemark::Launcher, shooter, point});
    effects.Add(order_effect::Sight{shooter, point, RememberedViewKind::AbsoluteKept});
}

void OrderGrenadeThrow(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderGrenadeThrow(controller, effects);
}

void OrderGrenadeThrow(PlayerController& controller, OrderEffects& effects) {
    Monster* thrower = MainSelectedCharacter();
    if (!thrower || !thrower->HoldsGrenade()) return;
    std::vector<Vector3>& path = controller.Params().Aim.TrajectoryPoints;
    // The trajectory is drawn as the cursor moves: a click before that draws it first.
    if (path.empty()) controller.UpdateFrame(true);
    if (path.empty()) return;
    Vector3 point = path.back();
    thrower->CancelActions(CancelScope::KeepUncancellable);
    thrower->QueueGrenadeThrow(point, true, false, controller.OrderRandom());
    effects.Add(order_effect::ChangeMode{ControllerMode::Move});
}

void StepOutAndFire(PlayerController& controller) {
    ClickEffects effects(controller);
    StepOutAndFire(controller, effects);
}

void StepOutAndFire(PlayerController& controller, OrderEffects& effects) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter || !StepOrTurn(controller, true, effects)) return;
    Vector3 point = controller.GetCursorWorldPoint(controller.AimOffset);
    shooter->LowerWeapon(true);
    shooter->SetAimModeOnly(shooter->CursorAimingType);
    shooter->AimTriggerMode = shooter->CursorBurstType;
    shooter->QueueFireAction(nullptr, point, false, false, false, controller.OrderRandom());
    effects.Add(order_effect::Sight{shooter, point, RememberedViewKind::AbsoluteKept});
}

void OrderMelee(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderMelee(controller, effects);
}

void OrderMelee(PlayerController& controller, OrderEffects& effects) {
    Monster* attacker = MainSelectedCharacter();
    if (!attacker) return;
    Monster* target =
        FindCharacter(OtherSideCharacterAt(controller.CursorX(), controller.CursorY()));
    if (!target) {
        effects.Add(order_effect::Refuse{OrderRemark::Melee, attacker});
        return;
    }
    int move = BareHands;
    const Item* held = attacker->ItemInHand();
    if (attacker->CurrentPose() != Pose::Lay && attacker->HoldsKnife()) {
        move = BladeInHand;
    } else if (held && held->FindAttachment(AttachmentKind::Bayonet)) {
        move = FixedBayonet;
    }
    // The body zone clicked on picks the strike that suits it best.
    int zone = AnyZone;
    TraceResult clicked;
    if (controller.Host().TraceScreenPoint(controller.CursorX(), controller.CursorY(),
                                           FireTraceMask, trace_mode::Characters, clicked))
        zone = int(target->GetBodyPartAt(clicked.Point));
    attacker->QueueMeleeAttack(*target, move, zone, true);
    effects.Add(order_effect::Confirm{OrderRemark::Melee, attacker, target->Position()});
    effects.Add(order_effect::AlertMelee{target, attacker});
}

void OrderThrowAtCharacter(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderThrowAtCharacter(controller, effects);
}

void OrderThrowAtCharacter(PlayerController& controller, OrderEffects& effects) {
    Monster* thrower = MainSelectedCharacter();
    if (!thrower) return;
    Monster* target = FindCharacter(HostileCharacterAt(controller.CursorX(), controller.CursorY()));
    if (!target) return;
    TraceResult result;
    Vector3 offset = target->CollisionBox().Centre();
    if (TraceFromCursor(controller, *thrower, result) && CharacterHitBy(result) == target)
        offset = result.Point - target->Position();
    thrower->QueueThrowKnife(*target, offset, false);
    effects.Add(order_effect::ChangeMode{ControllerMode::Melee});
}

void OrderPlaceMine(PlayerController& controller) {
    ClickEffects effects(controller);
    OrderPlaceMine(controller, effects);
}

void OrderPlaceMine(PlayerController& controller, OrderEffects& effects) {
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
    effects.Add(order_effect::PopMode{});
}

void UseDetonator(PlayerController& controller) {
    ClickEffects effects(controller);
    UseDetonator(controller, effects);
}

void UseDetonator(PlayerController&, OrderEffects& effects) {
    Monster* main = MainSelectedCharacter();
    if (!main || IsSelectedControlled()) return;
    if (main->HoldsMineController()) effects.Add(order_effect::Detonate{main->ItemInHand()});
}

}  // namespace w9
