// Ballistic aiming: a throw along an arc whose height Shift with the mouse raises, and the
// under-barrel launcher.
#include <cmath>

#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

// The aim modes of the family share their markers and their way out.
class ThrowModeBase : public ModeHandler {
public:
    void Leave(PlayerController& c) override { RemoveAimMarkers(c.Params()); }
    void Recheck(PlayerController& c) override { RecheckCleanLeaves(c); }
    void DrawCursor(PlayerController& c, float frameTime) override {
        c.DrawTrajectoryArrows(c.Params().Aim.TrajectoryPoints, frameTime);
    }
    void Save(const ModeParams& params, float aimOffset, ModeParams& out) const override {
        SaveAim(params, aimOffset, out);
    }
    bool UsesMarker(const ModeParams& params, EffectHandle marker) const override {
        return IsAimMarker(params.Aim, marker, true);
    }
    void ShowMarkers(PlayerController& c) override { ShowAimMarkers(c.Params(), !c.MouseLook()); }
};

class GrenadeAimMode : public ThrowModeBase {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        ModeAim& a = c.Params().Aim;
        a.AimHeight = a.ShotAngle = NotSet;
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
        c.AimOffset = 1.5f;
        Vector3 at = c.GetCursorWorldPoint(c.AimOffset);
        a.SpotMarker = IconMarker(at, IconRedSpot, SpotSize);
        SetMainFireSettings(FireMode::RoughFire, TriggerMode::Single);
        a.AimMarker = ScaledIconMarker(at, IconThrow, ThrowIconFactor);
        if (restored) {
            a.AimHeight = restored->Aim.AimHeight;
            c.AimOffset = restored->Aim.SavedAimOffset;
        }
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        if (MainCharacter() && !MainHeldItem().Anything) {
            c.PopUnlessForced(frame);
            return;
        }
        if (!MainHasUsableFireMode()) {
            c.PopUnlessForced(frame);
            return;
        }
        if (!frame.Moved) return;
        ModeAim& a = c.Params().Aim;
        float before = a.AimHeight;
        if (MainHeldItem().GrenadeClass) c.ShiftHeight(frame, a.AimHeight, 0, NotSet);
        Vector3 point = c.GetCursorWorldPoint(c.AimOffset + GroundLift);
        Vector3 ground = c.GetGroundPointBelow(point, GroundLift);
        float height = a.AimHeight == NotSet ? NAN : a.AimHeight;
        if (std::optional<ShotGeometry> shot = MainThrowGeometry(ground, height, -1)) {
            if (a.AimHeight == NotSet) a.AimHeight = shot->Height;
            a.ShotAngle = shot->Angle;
            TraceBallisticPath(c, a.TrajectoryPoints, shot->Launch, shot->Velocity, std::nullopt,
                               1);
            if (!a.TrajectoryPoints.empty()) ground = a.TrajectoryPoints.back();
            MoveMarker(a.SpotMarker, ground);
            ShowMarker(a.SpotMarker, !c.MouseLook());
            MoveMarker(a.AimMarker,
                       {shot->AimPoint.X, shot->Launch.Y + a.AimHeight, shot->AimPoint.Z});
            ShowMarker(a.AimMarker, c.Host().KeyDown(VirtualKey::Shift));
        }
        bool broken = std::isnan(ground.X) || std::isnan(ground.Y) || std::isnan(ground.Z);
        if (!c.Host().InsideLevel(point) || broken) {
            a.AimHeight = before;
            c.PushOffLevel(frame);
        }
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) OrderGrenadeThrow(c);
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderGrenadeThrow(c, effects);
    }
};

class LauncherAimMode : public ThrowModeBase {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        ModeAim& a = c.Params().Aim;
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
        c.AimOffset = MainAimKind() == FireMode::SnapFire ? 0.0f : 1.5f;
        bool empty = false;
        bool ready = MainCharacter() && MainLauncherHasAmmo(empty) && !empty;
        Vector3 at = c.GetCursorWorldPoint(c.AimOffset);
        if (c.PrepareAim && ready) {
            a.SpotMarker = MakeTextureMarker(at, MarkerPicture("bmp\\NewController\\prep_spot.w9b"),
                                             SpotSize, FlatMarkerOrientation);
        } else {
            a.SpotMarker = IconMarker(at, IconRedSpot, SpotSize);
        }
        a.NoAmmoMarker = ScaledIconMarker(at, IconNoAmmo, IconSizeFactor);
        a.DisabledMarker = IconMarker(at, IconDisabled, SpotSize);
        CommandIcon aim = ready ? GetFireModeCursorPicture(false) : GetCommandIcon(IconSnapAim);
        a.AimMarker =
            MakeTextureMarker(at, aim.Picture, aim.Scale * IconSizeFactor, FlatMarkerOrientation);
        for (EffectHandle mark : {a.AimMarker, a.NoAmmoMarker, a.DisabledMarker})
            KeepMarkerLegible(mark);
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        if (!MainHasUsableFireMode()) {
            c.PopUnlessForced(frame);
            return;
        }
        if (!frame.Moved) return;
        ModeAim& a = c.Params().Aim;
        if (MainAimKind() != FireMode::SnapFire) c.ShiftHeight(frame, c.AimOffset, 0, MaxAimOffset);
        Vector3 point = c.GetCursorWorldPoint(c.AimOffset);
        Vector3 ground = c.GetGroundPointBelow(point, GroundLift);
        if (!c.Host().InsideLevel(point)) {
            c.PushOffLevel(frame);
            return;
        }
        bool empty = false;
        bool has = MainLauncherHasAmmo(empty);
        bool standAlone = !has && !empty;
        if (standAlone) empty = !MainHeldItem().LoadedLauncher;
        bool inRange = MainAimPitchAllowed(ground);
        bool look = c.MouseLook();
        ShowMarker(a.NoAmmoMarker, empty && inRange && !look);
        ShowMarker(a.DisabledMarker, !inRange && !look);
        ShowMarker(a.AimMarker, !empty && inRange && !look);
        ShowMarker(a.SpotMarker, !look);
        if (standAlone) {
            bool snap = MainAimKind() == FireMode::SnapFire;
            if (std::optional<ShotGeometry> shot = MainLauncherGeometry(point, snap)) {
                float gravity = MainHeldItem().LoadedLauncher ? 0.1f : 1.0f;
                std::optional<Vector3> target;
                if (!snap) target = point;
                TraceBallisticPath(c, a.TrajectoryPoints, shot->Launch, shot->Velocity, target,
                                   gravity);
            }
        }
        Vector3 traced = c.GetCursorWorldPoint(c.AimOffset);
        MoveMarker(a.AimMarker, traced);
        MoveMarker(a.NoAmmoMarker, traced);
        MoveMarker(a.DisabledMarker, traced);
        MoveMarker(a.SpotMarker, ground);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) OrderLauncherFire(c);
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderLauncherFire(c, effects);
    }
};

}  // namespace

void AddThrowModes(ModeTable& table) {
    table.Add<GrenadeAimMode>(M::GrenadeAim);
    table.Add<LauncherAimMode>(M::LauncherAim);
}

}  // namespace w9
