// Firing: at a hostile character under the cursor, at a point of the level, or along a line
// dragged from the target in the tuned burst.
#include <algorithm>

#include "control/controller/cursor_targets.h"
#include "control/controller/hud_gate.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "level/geometry/trace.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

constexpr float AimFactor = 0.5f;
constexpr float AimAboveGround = 0.2f;
constexpr float HostileAimShare = 0.65f;
constexpr std::uint32_t FireLineMask =
    trace_mask::SolidClasses | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread14;
constexpr float LineWidth = 0.3f;
constexpr std::uint32_t LineColour = 0xA0FF0000;

// Whether the main character's weapon is out of rounds, and whether it may not fire at all.
bool MainWeaponEmpty(bool& blocked) {
    bool empty = false;
    blocked = false;
    if (MainTriggerMode() == TriggerMode::UnderBarrel) {
        MainLauncherHasAmmo(empty);
    } else {
        empty = !MainCanFire(blocked);
    }
    return empty;
}

// The aim height over the point under the cursor: a share of the pose of the hostile character
// there, or the main character's weapon height.
float PointAimOffset(const PlayerController& c) {
    MonsterId hostile = HostileCharacterAt(c.CursorX(), c.CursorY());
    return hostile ? HostileAimShare * CharacterPoseHeight(hostile) : MainWeaponHeight();
}

// The picture of the way of aiming laid at the aimed point.
EffectHandle PointAimMarker(const Vector3& at) {
    CommandIcon picture = GetFireModeCursorPicture(false);
    EffectHandle marker = MakeTextureMarker(
        at, picture.Picture, AimFactor * picture.Scale * IconSizeFactor, FlatMarkerOrientation);
    KeepMarkerLegible(marker);
    return marker;
}

class AttackMode : public TargetModeBase {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        ModeTarget& t = c.Params().Target;
        MonsterId target =
            restored ? restored->Target.Character : HostileCharacterAt(c.CursorX(), c.CursorY());
        if (!target || !CharacterExists(target)) return c.FallBack(M::AimAtPoint);
        if (!MainCharacter()) return c.FallBack(M::None);
        t.Character = target;
        c.Host().HideSystemPointer();
        c.SetCursorHidden(true);
        t.Marker = CreateAimMarker(c);
        Vector3 at = MarkerPosition(t.Marker).value_or(CharacterAnchorPoint(target));
        t.SecondMarker = ScaledIconMarker(at, IconDisabled, IconSizeFactor);
        SetMarkerStyle(t.SecondMarker, StyleThree);
        KeepMarkerLegible(t.SecondMarker);
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        ModeTarget& t = c.Params().Target;
        MonsterId hostile = HostileCharacterAt(c.CursorX(), c.CursorY());
        if (!hostile) {
            if (!c.RightDown()) c.PopUnlessForced(frame);
            return;
        }
        t.Character = hostile;
        FocusCharacterOnPiece(hostile);
        bool blocked = false;
        if (MainHasUsableFireMode()) {
            Vector3 point =
                c.Host().PickPoint(c.CursorX(), c.CursorY()).value_or(c.TracedCursorPoint());
            if (MainAimKind() == FireMode::AimFire || MainAimKind() == FireMode::AimOptFire) {
                MoveMarker(t.Marker, point);
                MoveMarker(t.SecondMarker, point);
            }
            bool inRange = MainAimPitchAllowed(point);
            ShowMarker(t.Marker, inRange && !c.MouseLook());
            ShowMarker(t.SecondMarker, !inRange && !c.MouseLook());
            return;
        }
        bool empty = false;
        bool noAmmo = !MainCharacter() ||
                      (MainTriggerMode() == TriggerMode::UnderBarrel ? !MainLauncherHasAmmo(empty)
                                                                     : !MainCanFire(blocked));
        if (noAmmo) {
            c.PopUnlessForced(frame);
        } else if (!MainCanFire(blocked, true)) {
            ShowMarker(t.Marker, false);
            ShowMarker(t.SecondMarker, !c.MouseLook());
        }
    }
    // In the tuned burst a press starts the line of fire at the target, at the height its
    // marker showed.
    void Press(PlayerController& c) override {
        if (MainTriggerMode() != TriggerMode::TunedBurst) return;
        TraceResult hit;
        bool traced = c.Host().TraceScreenPoint(c.CursorX(), c.CursorY(), FireLineMask, -1, hit);
        if (std::optional<Vector3> marker = MarkerPosition(c.Params().Target.Marker);
            marker && traced) {
            c.AimOffset = std::max(0.0f, marker->Y - hit.Point.Y);
        }
        MonsterId target = c.Params().Target.Character;
        c.ChangeMode(M::FireLine);
        if (c.Mode() != M::FireLine) return;
        ModeLine& line = c.Params().Line;
        line.LineTarget = target;
        if (traced) {
            line.LineStart = hit.Point + Vector3{0, c.AimOffset, 0};
            line.LineGround = c.GetGroundPointBelow(*line.LineStart, GroundLift);
        }
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) OrderFire(c);
    }
    void Recheck(PlayerController& c) override {
        bool ctrl = c.Host().KeyDown(VirtualKey::Control);
        bool clean = c.ClickClean();
        if (c.EnterInterfaceIfOver()) return;
        if (clean) {
            if (c.Host().InMainScreen()) ToggleFireTriggerPanel();
            c.TakeCleanClick();
        } else if (ctrl) {
            c.PushAndEnter(M::Melee);
        }
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderFire(c, effects);
    }
    bool ZoomsCamera() const override { return true; }
};

class AimAtPointMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        ControllerHost& host = c.Host();
        host.HideSystemPointer();
        c.SetCursorHidden(true);
        if (restored) {
            c.AimOffset = restored->Aim.SavedAimOffset;
        } else {
            c.AimOffset = PointAimOffset(c);
        }
        Vector3 aim = c.GetCursorWorldPoint(c.AimOffset);
        Vector3 ground = c.GetGroundPointBelow(aim, GroundLift);
        if (aim.Y < ground.Y + AimAboveGround) {
            float raise = ground.Y + AimAboveGround - aim.Y;
            aim.Y += raise;
            c.AimOffset += raise;
        }
        ModeAim& a = c.Params().Aim;
        if (c.PrepareAim) {
            a.SpotMarker =
                MakeTextureMarker(ground, MarkerPicture("bmp\\NewController\\prep_spot.w9b"),
                                  SpotSize, FlatMarkerOrientation);
        } else {
            a.SpotMarker = IconMarker(ground, IconRedSpot, SpotSize);
        }
        a.AimMarker = PointAimMarker(aim);
        a.NoAmmoMarker = ScaledIconMarker(aim, IconNoAmmo, IconSizeFactor);
        a.DisabledMarker = IconMarker(aim, IconDisabled, SpotSize);
        for (EffectHandle mark : {a.NoAmmoMarker, a.DisabledMarker}) KeepMarkerLegible(mark);
        bool blocked = false;
        bool empty = MainWeaponEmpty(blocked);
        ShowMarker(a.AimMarker, !empty);
        ShowMarker(a.NoAmmoMarker, empty && !blocked);
        ShowMarker(a.DisabledMarker, blocked);
    }
    void Leave(PlayerController& c) override { RemoveAimMarkers(c.Params()); }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        if (!MainHasUsableFireMode()) {
            c.PopUnlessForced(frame);
            return;
        }
        ModeAim& a = c.Params().Aim;
        c.ShiftHeight(frame, c.AimOffset, 0, MaxAimOffset);
        Vector3 point = c.GetCursorWorldPoint(c.AimOffset);
        Vector3 ground = c.GetGroundPointBelow(point, GroundLift);
        MoveMarker(a.SpotMarker, ground);
        MoveMarker(a.AimMarker, point);
        MoveMarker(a.NoAmmoMarker, point);
        MoveMarker(a.DisabledMarker, point);
        bool blocked = false;
        bool empty = MainWeaponEmpty(blocked);
        bool usable = MainAimPitchAllowed(point) && !blocked;
        bool look = c.MouseLook();
        ShowMarker(a.AimMarker, !empty && usable && !look);
        ShowMarker(a.NoAmmoMarker, empty && usable && !look);
        ShowMarker(a.DisabledMarker, !usable && !look);
        if (!c.Host().InsideLevel(point)) c.PushOffLevel(frame);
    }
    void Press(PlayerController& c) override {
        if (MainTriggerMode() == TriggerMode::TunedBurst && !c.PrepareAim)
            c.ChangeMode(M::FireLine);
    }
    // A hostile character under the cursor turns aiming at a point into aiming at him.
    bool PreCheck(PlayerController& c, const ControllerInput&) override {
        if (!c.PrepareAim && HostileCharacterAt(c.CursorX(), c.CursorY())) c.ChangeMode(M::Attack);
        return true;
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind != ClickKind::Left) return;
        bool alt = c.Host().KeyDown(VirtualKey::Alt);
        if (alt && !c.PrepareAim) {
            StepOutAndFire(c);
        } else if (c.PrepareAim) {
            SetPreparedAimPoint(c);
        } else {
            OrderFire(c);
        }
        c.PopMode();
        ReleasePrepareAimButton();
        c.PrepareAim = false;
    }
    void Recheck(PlayerController& c) override {
        bool clean = c.ClickClean();
        if (c.EnterInterfaceIfOver()) return;
        if (clean) {
            c.PopMode();
            ReleasePrepareAimButton();
            c.PrepareAim = false;
            c.TakeCleanClick();
        }
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        bool alt = c.Host().KeyDown(VirtualKey::Alt);
        if (!c.PrepareAim && HostileCharacterAt(c.CursorX(), c.CursorY())) {
            c.SetMode(M::Attack);
            OrderFire(c, effects);
        } else if (alt && !c.PrepareAim) {
            StepOutAndFire(c, effects);
        } else if (c.PrepareAim) {
            SetPreparedAimPoint(c);
        } else {
            OrderFire(c, effects);
        }
    }
    void Save(const ModeParams& params, float aimOffset, ModeParams& out) const override {
        SaveAim(params, aimOffset, out);
    }
    bool UsesMarker(const ModeParams& params, EffectHandle marker) const override {
        return IsAimMarker(params.Aim, marker, false);
    }
    void ShowMarkers(PlayerController& c) override { ShowAimMarkers(c.Params(), !c.MouseLook()); }
    bool ZoomsCamera() const override { return true; }
};

class FireLineMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        StartLine(c, restored, c.AimOffset);
    }
    void Leave(PlayerController& c) override { ForgetLine(c.Params()); }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        if (!MainHasUsableFireMode()) {
            c.PopUnlessForced(frame);
            return;
        }
        ModeLine& line = c.Params().Line;
        if (!line.LineStart) return;
        line.LineStart->Y -= c.AimOffset;
        c.ShiftHeight(frame, c.AimOffset, 0, MaxAimOffset);
        line.LineStart->Y += c.AimOffset;
        // The line's end is traced in every frame: the characters it meets move.
        TraceResult result;
        if (!c.Host().TraceScreenPoint(c.CursorX(), c.CursorY(), FireLineMask, -1, result)) return;
        Vector3 point = result.Point + Vector3{0, c.AimOffset, 0};
        c.GetGroundPointBelow(point);
        if (c.MouseLook()) return;
        if (DistanceSquared(point, *line.LineStart) > 1) line.LineTarget = {};
        DrawWorldLine(*line.LineStart, point, LineWidth, LineColour);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind != ClickKind::Left) return;
        if (c.PrepareAim) {
            SetPreparedAimPoint(c);
        } else {
            OrderAimedFire(c);
            c.PopMode();
        }
    }
    void Recheck(PlayerController& c) override {
        MonsterId main = MainCharacter();
        bool clean = c.ClickClean();
        if (c.EnterInterfaceIfOver()) return;
        if (clean) {
            c.PopMode();
            c.TakeCleanClick();
        } else if (main && !MainWeaponReady()) {
            c.PopMode();
        }
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        if (c.PrepareAim) {
            SetPreparedAimPoint(c);
        } else {
            OrderAimedFire(c, effects);
        }
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        SaveLine(params, out);
    }
};

}  // namespace

void AddFireModes(ModeTable& table) {
    table.Add<AttackMode>(M::Attack);
    table.Add<AimAtPointMode>(M::AimAtPoint);
    table.Add<FireLineMode>(M::FireLine);
}

void RefreshAimMarker(PlayerController& controller) {
    PlayerController* c = &controller;
    if (c->Mode() == M::AimAtPoint) {
        ModeAim& a = c->Params().Aim;
        RemoveMarker(a.AimMarker);
        c->AimOffset = PointAimOffset(*c);
        a.AimMarker = PointAimMarker(c->GetCursorWorldPoint(c->AimOffset));
    } else if (c->Mode() == M::Attack) {
        ModeTarget& t = c->Params().Target;
        RemoveMarker(t.Marker);
        t.Marker = CreateAimMarker(*c);
    }
}

}  // namespace w9
