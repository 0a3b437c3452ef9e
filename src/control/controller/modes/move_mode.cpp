// The tactical default: the point under the cursor is a destination. A right click opens the
// mode of what the main character holds; characters and objects under the cursor open theirs.
#include "control/controller/cursor_targets.h"
#include "control/controller/hud_gate.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/item_orders.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "monster/actions/action_kind.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

constexpr float MoveMarkerRaise = 0.07f;

// A click on the ground: a move, a turn with Shift, a step with Alt.
void ClickGround(PlayerController& c, OrderEffects& effects) {
    OrderGroundClick(c, c.Host().KeyDown(VirtualKey::Shift), c.Host().KeyDown(VirtualKey::Alt),
                     effects);
}

// The mode of what the main character holds, entered on top of the move mode.
void EnterHeldItemMode(PlayerController& c) {
    HeldItemFacts held = MainHeldItem();
    if (c.Host().KeyDown(VirtualKey::Shift)) {
        ToggleFireTriggerPanel();
    } else if (held.UnarmedMine) {
        c.PushAndEnter(M::PlaceMine);
    } else if (held.GrenadeClass) {
        c.PushAndEnter(M::GrenadeAim);
    } else if (held.MedicalWithCharges) {
        c.PushAndEnter(M::HealGround);
    } else if (held.Detonator) {
        c.PushAndEnter(M::Detonator);
    } else if (held.LoadedLauncher) {
        c.PushMode();
        SetMainFireSettings(FireMode::Launcher, MainTriggerMode());
        c.ChangeMode(M::LauncherAim);
    } else {
        c.PushMode();
        if (MainAimKind() == FireMode::Launcher ||
            MainTriggerMode() == TriggerMode::GrenadeLauncher) {
            c.ChangeMode(M::LauncherAim);
        } else if (MainTriggerMode() != TriggerMode::Bayonet) {
            c.ChangeMode(M::AimAtPoint);
        }
    }
}

class MoveMode : public TargetModeBase {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        SetUpDestinationMarkers(c, restored, MoveMarkerRaise, false);
    }
    void Leave(PlayerController& c) override {
        c.Params().Target.SecondShown = false;
        RemoveTargetMarkers(c.Params());
    }
    // The destination marker follows the cursor where the preview finds a move; elsewhere the
    // sign that nothing can be done there, and beyond the level's edge the off-level mode.
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        ControllerHost& host = c.Host();
        Vector3 point = c.GetCursorWorldPoint(MoveMarkerRaise);
        if (host.InMainScreen() && !frame.Forced) c.RefreshPreview();
        if (c.Mode() != M::Move) return;
        ModeTarget& t = c.Params().Target;
        bool inside = host.InsideLevel(point);
        bool destination = host.InMainScreen() && c.Preview().ActionKind != int(ActionKind::Wait) &&
                           c.CursorHitModel() < 0 && inside;
        if (destination) {
            t.SecondShown = false;
            ShowMarker(t.SecondMarker, false);
            ShowMarker(t.Marker, !c.MouseLook());
            MoveMarker(t.Marker, point);
            return;
        }
        t.SecondShown = true;
        ShowMarker(t.Marker, false);
        ShowMarker(t.SecondMarker, !c.MouseLook());
        MoveMarker(t.SecondMarker, point);
        if (!inside && !c.MouseLook() && !frame.Forced) {
            c.PushMode();
            c.ChangeMode(M::OffLevel);
        }
    }
    void Press(PlayerController& c) override { c.StartDrag(); }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) {
            ClickEffects effects(c);
            ClickGround(c, effects);
        }
        if (kind == ClickKind::Double) OrderMove(c, true);
    }
    void Recheck(PlayerController& c) override {
        ControllerHost& host = c.Host();
        MonsterId main = MainCharacter();
        bool clean = c.ClickClean();
        if (c.EnterInterfaceIfOver()) return;
        if (c.RetargetUnderCursor()) return;
        if (host.InMainScreen() && main && clean) {
            c.TakeCleanClick();
            EnterHeldItemMode(c);
            return;
        }
        if (host.InMainScreen() && main && IsPickUpButtonArmed()) {
            c.PushAndEnter(M::PickUp);
            return;
        }
        if (c.DragMovedFar()) c.PushAndEnter(M::RubberBand);
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        ClickGround(c, effects);
    }
    bool ZoomsCamera() const override { return true; }
};

}  // namespace

void AddMoveMode(ModeTable& table) { table.Add<MoveMode>(M::Move); }

}  // namespace w9
