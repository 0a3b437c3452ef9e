// The pictures that the fire orders lay on what the main selected character aims at: a turning
// sight over the hostile character under the cursor, drawn by the chosen way of aiming, and a
// still sight when the weapon cannot fire.
#include <array>
#include <string>

#include "control/controller/cursor_markers.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "monster/selection.h"

namespace w9 {
namespace {

// The picture sequence of each aim kind (snap, rough, aimed, optical, launcher): its base name
// under "bmp\NewController\", the number of its frames and its size.
struct AimMarkerLook {
    const char* Name;
    int Frames;
    float Size;
};
constexpr std::array<AimMarkerLook, 5> AimMarkerLooks{{
    {"SnapAim", 18, 0.0195f},
    {"RoughAim", 18, 0.0195f},
    {"Aim", 18, 0.0195f},
    {"AimOpt", 15, 0.02f},
    {"ILauncherAim", 15, 0.04f},
}};
constexpr float AimMarkerScale = 0.5f;
constexpr float AimMarkerFrameSeconds = 0.0425f;
// Snap and rough aim fire at the body as it shows; the others where the cursor points.
constexpr int LastBodyAimKind = 2;

// The still sights: a weapon that can fire (or is only in the way of something), and an empty one.
constexpr int IconSight = 9;
constexpr int IconEmptySight = 29;
constexpr float SightSizeFactor = 0.0375f;

// The two picture sets, by their first icon: optical, aimed, rough, snap, then the launcher (the
// target set shows one picture for optical and plain aim).
constexpr int TargetSetFirstIcon = 3;
constexpr int PointSetFirstIcon = 8;
constexpr int LauncherInSet = 4;

}  // namespace

CommandIcon GetFireModeCursorPicture(bool targetSet) {
    if (!MainSelectedCharacter()) return {};
    const int first = targetSet ? TargetSetFirstIcon : PointSetFirstIcon;
    const int aimKind = int(MainAimKind());
    const TriggerMode trigger = MainTriggerMode();
    const bool launcherPicture = trigger == TriggerMode::UnderBarrel ||
                                 trigger == TriggerMode::GrenadeLauncher ||
                                 trigger == TriggerMode::Bayonet;
    if (launcherPicture || aimKind == int(FireMode::Launcher))
        return GetCommandIcon(first + LauncherInSet);
    if (aimKind < int(FireMode::SnapFire) || aimKind > int(FireMode::AimOptFire)) return {};
    return GetCommandIcon(first + int(FireMode::AimOptFire) - aimKind);
}

EffectHandle CreateAimMarker(PlayerController& controller) {
    MonsterId target = controller.Params().Target.Character;
    bool hasTarget = target && CharacterExists(target);
    bool blocked = false;
    bool canFire = MainCanFire(blocked);
    int aimKind = int(MainAimKind());
    auto pickPoint = [&] {
        return controller.Host()
            .PickPoint(controller.CursorX(), controller.CursorY())
            .value_or(controller.GetCursorWorldPoint());
    };
    if (canFire && hasTarget && aimKind >= 1 && aimKind <= int(AimMarkerLooks.size())) {
        const AimMarkerLook& look = AimMarkerLooks[aimKind - 1];
        Vector3 at = aimKind <= LastBodyAimKind ? FindVisibleTargetPoint(target) : pickPoint();
        EffectHandle marker =
            MakeSpriteMarker(at, std::string("bmp\\NewController\\") + look.Name, ".w9b",
                             look.Frames, look.Size * AimMarkerScale, AimMarkerFrameSeconds);
        KeepMarkerLegible(marker);
        return marker;
    }
    Vector3 at = hasTarget ? CharacterAnchorPoint(target) : pickPoint();
    const CommandIcon& sight = GetCommandIcon(canFire || blocked ? IconSight : IconEmptySight);
    EffectHandle marker =
        MakeTextureMarker(at, sight.Picture, SightSizeFactor * sight.Scale, FlatMarkerOrientation);
    KeepMarkerLegible(marker);
    return marker;
}

}  // namespace w9
