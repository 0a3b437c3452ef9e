// An own character under the cursor: selecting him, or choosing him as the main character's
// target.
#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/player_orders.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

constexpr float SelectSizeSmall = 0.0195f;
constexpr float SelectSizeLarge = 0.0425f;

class SelectMode : public TargetModeBase {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        ModeTarget& t = c.Params().Target;
        t.Character =
            restored ? restored->Target.Character : OwnCharacterAt(c.CursorX(), c.CursorY());
        c.Host().HideSystemPointer();
        c.SetCursorHidden(true);
        if (t.Character && CharacterExists(t.Character)) {
            t.Marker =
                MakeSpriteMarker(CharacterAnchorPoint(t.Character), "bmp\\NewController\\Select",
                                 ".w9b", 18, SelectSizeSmall, SelectSizeLarge);
            SetMarkerStyle(t.Marker, StyleThree);
        } else {
            t.Character = {};
            c.PopMode();
        }
    }
    void Frame(PlayerController& c, const ModeFrame&) override {
        MonsterId character = c.Params().Target.Character;
        if (character) FocusCharacterOnPiece(character);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind != ClickKind::Left) return;
        MonsterId main = MainCharacter();
        ControllerHost& host = c.Host();
        bool shift = host.KeyDown(VirtualKey::Shift);
        bool ctrl = host.KeyDown(VirtualKey::Control);
        bool alt = host.KeyDown(VirtualKey::Alt);
        MonsterId target = c.Params().Target.Character;
        if (!target) return;
        bool highlighted = IsCharacterHighlighted(target);
        if (ctrl) {
            if (!highlighted) {
                HighlightCharacter(target, true);
            } else if (target != main) {
                HighlightCharacter(target, false);
            }
        } else if (shift) {
            HighlightCharacter(target, !highlighted);
        } else if (alt) {
            if (target != main) HighlightCharacter(target, false);
        } else {
            SelectCharacterAsMain(target);
            c.ChangeMode(M::Move);
        }
    }
    void Recheck(PlayerController& c) override {
        bool ctrl = c.Host().KeyDown(VirtualKey::Control);
        if (c.EnterInterfaceIfOver()) return;
        if (!OwnCharacterAt(c.CursorX(), c.CursorY())) {
            c.PopMode();
        } else if (ctrl) {
            c.PushAndEnter(M::Melee);
        }
    }
    bool ZoomsCamera() const override { return true; }
};

// The action-graph editor's choice of an own character as the main one's target.
class ChooseCharacterMode : public TargetModeBase {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        SetUpDestinationMarkers(c, restored, HealCrossRaise, true);
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        ControllerHost& host = c.Host();
        ModeTarget& t = c.Params().Target;
        MonsterId own = OwnCharacterAt(c.CursorX(), c.CursorY());
        Vector3 point = c.GetCursorWorldPoint();
        if (host.InMainScreen() && !frame.Forced) c.RefreshPreview();
        bool inside = host.InsideLevel(point);
        if (host.InMainScreen() && own && own != MainCharacter() && inside) {
            t.SecondShown = false;
            ShowMarker(t.SecondMarker, false);
            ShowMarker(t.Marker, !c.MouseLook());
            MoveMarker(t.Marker, CharacterPosition(own) + Vector3{0, 2, 0});
        } else {
            t.SecondShown = true;
            ShowMarker(t.SecondMarker, !c.MouseLook());
            ShowMarker(t.Marker, false);
            MoveMarker(t.SecondMarker, point + Vector3{0, OffLevelRaise, 0});
            if (!inside && !c.MouseLook()) c.PushOffLevel(frame);
        }
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind != ClickKind::Left) return;
        MonsterId main = MainCharacter();
        MonsterId own = OwnCharacterAt(c.CursorX(), c.CursorY());
        if (own && own != main) {
            c.Params().Target.Character = own;
            ShowTargetMarker(c);
        }
    }
    void Recheck(PlayerController& c) override { c.EnterInterfaceIfOver(); }
    void PreviewClick(PlayerController& c, OrderEffects&) override {
        MonsterId own = OwnCharacterAt(c.CursorX(), c.CursorY());
        if (own && own != MainCharacter()) c.Params().Target.Character = own;
    }
    void ShowMarkers(PlayerController& c) override {
        const ModeTarget& t = c.Params().Target;
        ShowMarker(t.SecondShown ? t.SecondMarker : t.Marker, !c.MouseLook());
    }
};

}  // namespace

void AddSelectModes(ModeTable& table) {
    table.Add<SelectMode>(M::Select);
    table.Add<ChooseCharacterMode>(M::ChooseCharacter);
}

}  // namespace w9
