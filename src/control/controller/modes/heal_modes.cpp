// A medical item in hand: its cross lies on the ground, and turns to a raised cross over a
// friendly character who can be treated.
#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/player_orders.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

constexpr float HealCrossSize = 0.01875f;

class HealModeBase : public TargetModeBase {
public:
    // The cross follows the cursor, turned with the camera.
    void Frame(PlayerController& c, const ModeFrame&) override {
        EffectHandle marker = c.Params().Target.Marker;
        MoveMarker(marker, c.GetCursorWorldPoint());
        TurnMarker(marker, HealMarkerOrientation + Vector3{0, c.Host().CameraAngles().Y, 0});
    }

protected:
    static void SetUpCross(PlayerController& c, float raise, const char* picture) {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(true);
        EffectHandle& marker = c.Params().Target.Marker;
        marker = MakeTextureMarker(c.GetCursorWorldPoint(raise), MarkerPicture(picture),
                                   HealCrossSize, HealMarkerOrientation);
        SetMarkerStyle(marker, StyleThree);
    }
};

class HealGroundMode : public HealModeBase {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        SetUpCross(c, HealCrossRaise, "bmp\\controller\\Krest.tga");
    }
    void Recheck(PlayerController& c) override {
        MonsterId main = MainCharacter();
        bool clean = c.ClickClean();
        if (c.EnterInterfaceIfOver()) return;
        if (clean) {
            c.PopMode();
            c.TakeCleanClick();
        } else if (main && !MainHeldItem().MedicalWithCharges) {
            c.PopMode();
        } else if (NonHostileCharacterAt(c.CursorX(), c.CursorY())) {
            c.PushAndEnter(M::HealCharacter);
        }
    }
    bool ZoomsCamera() const override { return true; }
};

// Entered on top of the cross on the ground: leaving the medical mode leaves both.
class HealCharacterMode : public HealModeBase {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        c.Params().Target.Character =
            restored ? restored->Target.Character : OwnCharacterAt(c.CursorX(), c.CursorY());
        SetUpCross(c, 0, "bmp\\controller\\Krest_hi.tga");
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) OrderTreatCharacter(c);
    }
    void Recheck(PlayerController& c) override {
        MonsterId main = MainCharacter();
        bool clean = c.ClickClean();
        if (c.EnterInterfaceIfOver()) return;
        if (clean) {
            c.PopMode();
            c.PopMode();
            c.TakeCleanClick();
        } else if (main && !MainHeldItem().MedicalWithCharges) {
            c.PopMode();
            c.PopMode();
        } else if (!NonHostileCharacterAt(c.CursorX(), c.CursorY())) {
            c.PopMode();
        }
    }
};

}  // namespace

void AddHealModes(ModeTable& table) {
    table.Add<HealGroundMode>(M::HealGround);
    table.Add<HealCharacterMode>(M::HealCharacter);
}

}  // namespace w9
