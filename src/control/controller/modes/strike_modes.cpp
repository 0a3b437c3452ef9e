// Close attacks on a character under the cursor: hand to hand, and throwing the held knife.
#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

constexpr float MeleeSpriteSize = 1.15f * 0.01f;
constexpr float KnifeSpriteSize = 0.7f * 0.008f;
constexpr int KnifeAimSkill = 50;

class StrikeModeBase : public TargetModeBase {
protected:
    // The sprite over the target, and the sign shown while there is none.
    static void SetUp(PlayerController& c, EffectHandle marker) {
        ModeTarget& t = c.Params().Target;
        t.Marker = marker;
        t.SecondMarker = ScaledIconMarker(c.GetCursorWorldPoint(), IconDisabled, IconSizeFactor);
        SetMarkerStyle(t.SecondMarker, StyleThree);
        c.Host().HideSystemPointer();
        c.SetCursorHidden(true);
        ShowMarker(t.Marker, !c.MouseLook() && t.Character);
        ShowMarker(t.SecondMarker, !c.MouseLook() && !t.Character);
    }
};

class MeleeMode : public StrikeModeBase {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        ModeTarget& t = c.Params().Target;
        t.CtrlAtEntry = c.Host().KeyDown(VirtualKey::Control);
        t.Character = HostileCharacterAt(c.CursorX(), c.CursorY());
        SetUp(c, MakeSpriteMarker(c.GetCursorWorldPoint(), "bmp\\NewController\\Hand2Hand", ".w9b",
                                  15, MeleeSpriteSize, 0.025f));
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        ModeTarget& t = c.Params().Target;
        t.Character = OtherSideCharacterAt(c.CursorX(), c.CursorY());
        if (!t.Character) {
            c.PopUnlessForced(frame);
            if (c.Mode() != M::Melee) return;
        } else {
            FocusCharacterOnPiece(t.Character);
        }
        ModeTarget& now = c.Params().Target;
        Vector3 point =
            c.Host().PickPoint(c.CursorX(), c.CursorY()).value_or(c.TracedCursorPoint());
        ShowMarker(now.Marker, now.Character && !c.MouseLook());
        ShowMarker(now.SecondMarker, !now.Character && !c.MouseLook());
        MoveMarker(now.Marker, point);
        MoveMarker(now.SecondMarker, point);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) OrderMelee(c);
    }
    // Entered while Ctrl was held, the mode lasts as long as Ctrl.
    void Recheck(PlayerController& c) override {
        bool ctrl = c.Host().KeyDown(VirtualKey::Control);
        if (c.EnterInterfaceIfOver()) return;
        if (!ctrl && c.Params().Target.CtrlAtEntry) c.PopMode();
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderMelee(c, effects);
    }
    bool ZoomsCamera() const override { return true; }
};

class KnifeThrowMode : public StrikeModeBase {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.Params().Target.Character = HostileCharacterAt(c.CursorX(), c.CursorY());
        SetUp(c, MakeSpriteMarker(c.GetCursorWorldPoint(), "bmp\\NewController\\KnifeAim", ".w9b",
                                  15, KnifeSpriteSize, 0.025f));
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        ModeTarget& t = c.Params().Target;
        t.Character = HostileCharacterAt(c.CursorX(), c.CursorY());
        if (!t.Character) {
            c.PopUnlessForced(frame);
            return;
        }
        FocusCharacterOnPiece(t.Character);
        // A good thrower aims where the cursor is; others at what they see of the target.
        Vector3 point =
            MainThrowingSkill() > KnifeAimSkill
                ? c.Host().PickPoint(c.CursorX(), c.CursorY()).value_or(c.TracedCursorPoint())
                : FindVisibleTargetPoint(t.Character);
        MoveMarker(t.Marker, point);
        MoveMarker(t.SecondMarker, point);
        ShowMarker(t.Marker, !c.MouseLook());
        ShowMarker(t.SecondMarker, false);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) OrderThrowAtCharacter(c);
    }
    void Recheck(PlayerController& c) override {
        bool ctrl = c.Host().KeyDown(VirtualKey::Control);
        if (c.EnterInterfaceIfOver()) return;
        if (ctrl) c.PushAndEnter(M::Melee);
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderThrowAtCharacter(c, effects);
    }
};

}  // namespace

void AddStrikeModes(ModeTable& table) {
    table.Add<MeleeMode>(M::Melee);
    table.Add<KnifeThrowMode>(M::KnifeThrow);
}

}  // namespace w9
