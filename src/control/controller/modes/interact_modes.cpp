// Things to use under the cursor: the pick-up cursor while the take button is armed, a ground
// item, switch, door or body, and a character to talk to.
#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/input/key_bindings.h"
#include "control/orders/item_orders.h"
#include "control/orders/order_effects.h"
#include "control/orders/player_orders.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

// The order a click gives on what lies under the pick-up or hand cursor.
void PreviewUse(PlayerController& c, OrderEffects& effects) {
    std::optional<ScreenTarget> target = ClassifyScreenTargetAt(c.CursorX(), c.CursorY());
    if (!target) {
        if (GroundObjectAt(c.CursorX(), c.CursorY()) >= 0) OrderPickUp(c, effects);
        return;
    }
    switch (target->Kind) {
        case ScreenTargetKind::GroundItem: OrderPickUp(c, effects); break;
        case ScreenTargetKind::Switch: OrderUseSwitch(c, target->Object); break;
        case ScreenTargetKind::LevelPiece: OrderUseObject(c, target->Object, effects); break;
        case ScreenTargetKind::Passage: OrderGoThroughPassage(c, target->Object); break;
        default: break;
    }
}

class PickUpMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
        c.SetCurrentCursor({GetCommandIcon(IconPickUp).Picture, 0, 0});
    }
    // The pick-up cursor answers every input as it answers the re-check, less its first two
    // checks.
    bool PreCheck(PlayerController& c, const ControllerInput& input) override {
        if (std::holds_alternative<RecheckInput>(input)) return true;
        FollowCursor(c);
        return false;
    }
    void Recheck(PlayerController& c) override {
        if (c.EnterInterfaceIfOver()) return;
        if (!IsPickUpButtonArmed()) {
            c.PopMode();
            return;
        }
        FollowCursor(c);
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        PreviewUse(c, effects);
    }
    void DrawCursor(PlayerController& c, float) override {
        c.DrawPicture(c.CurrentCursor(), c.CursorX(), c.CursorY());
    }
    bool ZoomsCamera() const override { return true; }

private:
    // Another character or object under the cursor takes over.
    static void FollowCursor(PlayerController& c) {
        int x = c.CursorX(), y = c.CursorY();
        if (GroundObjectAt(x, y) >= 0) {
            c.PushAndEnter(M::Interact);
            return;
        }
        std::optional<ScreenTarget> target = ClassifyScreenTargetAt(x, y);
        if (target && (target->Kind == ScreenTargetKind::OwnCharacter ||
                       target->Kind == ScreenTargetKind::SpecialState)) {
            return;
        }
        bool hostile = target ? (target->Kind == ScreenTargetKind::Hostile ||
                                 target->Kind == ScreenTargetKind::TalkableHostile)
                              : static_cast<bool>(HostileCharacterAt(x, y));
        if (hostile) {
            if (c.Host().KeyDown(VirtualKey::Control)) c.PushAndEnter(M::Melee);
        } else if (target) {
            c.PushAndEnter(M::Interact);
        }
    }
};

class InteractMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
        c.Params().Target.GroundObject =
            restored ? restored->Target.GroundObject : GroundObjectAt(c.CursorX(), c.CursorY());
        c.SetCurrentCursor({GetCommandIcon(IconHand).Picture, 0, 0});
    }
    // The press uses what lies under the hand.
    void Press(PlayerController& c) override {
        std::optional<ScreenTarget> target = ClassifyScreenTargetAt(c.CursorX(), c.CursorY());
        ScreenTargetKind kind = target ? target->Kind : ScreenTargetKind::GroundItem;
        if (target && kind == ScreenTargetKind::Switch) {
            OrderUseSwitch(c, target->Object);
        } else if (target && kind == ScreenTargetKind::LevelPiece) {
            OrderUseObject(c, target->Object);
        } else if (target && kind == ScreenTargetKind::Passage) {
            OrderGoThroughPassage(c, target->Object);
        } else if (target && kind == ScreenTargetKind::QuestObject) {
            UseQuestObject(c, target->Object);
        } else {
            OrderPickUp(c);
        }
    }
    // With nothing to use under the cursor any more the mode gives way.
    bool PreCheck(PlayerController& c, const ControllerInput&) override {
        if (GroundObjectAt(c.CursorX(), c.CursorY()) >= 0 ||
            ClassifyScreenTargetAt(c.CursorX(), c.CursorY()))
            return true;
        c.PopMode();
        return false;
    }
    void Recheck(PlayerController& c) override {
        if (c.EnterInterfaceIfOver()) return;
        if (GroundObjectAt(c.CursorX(), c.CursorY()) >= 0 ||
            ClassifyScreenTargetAt(c.CursorX(), c.CursorY())) {
            c.RetargetUnderCursor();
        } else {
            c.PopMode();
        }
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        PreviewUse(c, effects);
    }
    void DrawCursor(PlayerController& c, float) override {
        c.DrawPicture(c.CurrentCursor(), c.CursorX(), c.CursorY());
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        SaveTarget(params, out);
    }
    bool ZoomsCamera() const override { return true; }
};

class TalkMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        if (!frame.Forced && !NamedNonHostileCharacterAt(c.CursorX(), c.CursorY()))
            c.ChangeMode(M::Move);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) Talk(c);
    }
    // Ctrl or the forced attack turns talking into fighting.
    void Recheck(PlayerController& c) override {
        if (c.Host().KeyDown(VirtualKey::Control)) {
            c.PushAndEnter(M::Melee);
        } else if (MainCharacter() && IsCommandKeyDown(KeyCommand::ForceAttack)) {
            HeldItemFacts held = MainHeldItem();
            if (held.Knife) {
                c.ChangeMode(M::KnifeThrow);
            } else if (held.Weapon) {
                c.ChangeMode(M::Attack);
            }
        }
    }
    void PreviewClick(PlayerController& c, OrderEffects& effects) override {
        OrderTalkTo(c, NamedNonHostileCharacterAt(c.CursorX(), c.CursorY()), effects);
    }
    void DrawCursor(PlayerController& c, float) override {
        c.DrawPicture({c.TalkCursor(), 0, 0}, c.CursorX(), c.CursorY());
    }
    bool ZoomsCamera() const override { return true; }

private:
    static void Talk(PlayerController& c) {
        OrderTalkTo(c, NamedNonHostileCharacterAt(c.CursorX(), c.CursorY()));
    }
};

}  // namespace

void AddInteractModes(ModeTable& table) {
    table.Add<PickUpMode>(M::PickUp);
    table.Add<InteractMode>(M::Interact);
    table.Add<TalkMode>(M::Talk);
}

}  // namespace w9
