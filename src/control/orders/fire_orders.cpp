// The fire order of a click on a hostile character or, in the aim mode, on a point.
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

// The fire type that fires the under-barrel launcher.
constexpr int LauncherFireType = 4;

bool WeaponCanFire(const Monster& shooter, bool launcher) {
    bool blocked = false, empty = false;
    if (launcher) return MainLauncherHasAmmo(empty) && !empty;
    return shooter.CanFireHeldWeapon(false, &blocked);
}

}  // namespace

void OrderFire(PlayerController& controller) {
    Monster* shooter = MainSelectedCharacter();
    if (!shooter) return;
    bool launcher = shooter->CursorBurstType == LauncherFireType;
    if (!controller.Previewing && !WeaponCanFire(*shooter, launcher)) return;

    Monster* target = nullptr;
    Vector3 point;
    if (controller.Mode() == ControllerMode::Attack) {
        target = FindMonsterById(MonsterId{controller.Params().Target.Character});
        if (target == shooter) target = nullptr;
        point = controller.GetCursorWorldPoint();
        bool aimed = shooter->CursorAimingType == 3 || shooter->CursorAimingType == 4;
        if (controller.CursorHitModel() < 0 && aimed) target = nullptr;
    } else {
        point = controller.GetCursorWorldPoint(controller.AimOffset);
    }
    if (!shooter->IsAimPitchAllowed(point) || !controller.Host().InMainScreen()) return;
    bool repeat = controller.Host().KeyDown(VirtualKey::Alt);
    shooter->QueueFireAction(target, point, !IsSelectedControlled(), launcher, repeat);
}

}  // namespace w9
