// The plain pointer: idle, off the level, and the selection rectangle dragged from either.
#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/player_orders.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

class IdleMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.SetCursorHidden(false);
        c.Params().Control = nullptr;
    }
    void Recheck(PlayerController& c) override {
        if (c.EnterInterfaceIfOver()) return;
        if (OwnCharacterAt(c.CursorX(), c.CursorY())) c.PushAndEnter(M::Select);
    }
    void DrawCursor(PlayerController& c, float) override { DrawDefaultCursor(c); }
    void ShowMarkers(PlayerController& c) override { HidePointerInMouseLook(c); }
};

// The cursor beyond the level's edge: given back once it is over the level again.
class OffLevelMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
        c.Params().Control = nullptr;
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        Vector3 point = c.GetCursorWorldPoint(OffLevelRaise);
        if (frame.Forced || !c.Host().InsideLevel(point) || c.InterfaceHit()) return;
        c.PopMode();
    }
    void Press(PlayerController& c) override { c.StartDrag(); }
    void Recheck(PlayerController& c) override {
        if (c.EnterInterfaceIfOver()) return;
        int x = c.CursorX(), y = c.CursorY();
        MonsterId own = OwnCharacterAt(x, y);
        if (own && own != MainCharacter()) {
            c.PushAndEnter(M::Select);
        } else if (HostileCharacterAt(x, y)) {
            c.PushAndEnter(M::Attack);
        } else if (NamedNonHostileCharacterAt(x, y)) {
            c.PushAndEnter(M::Talk);
        } else if (c.DragMovedFar()) {
            c.PushAndEnter(M::RubberBand);
        }
    }
    void DrawCursor(PlayerController& c, float) override { DrawDefaultCursor(c); }
    void ShowMarkers(PlayerController& c) override { HidePointerInMouseLook(c); }
    bool ZoomsCamera() const override { return true; }
};

class RubberBandMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams*) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
    }
    void Leave(PlayerController& c) override { c.ForgetDrag(); }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind != ClickKind::Left) return;
        SelectInRectangle(c);
        c.PopMode();
    }
    void DrawCursor(PlayerController& c, float) override {
        c.DrawRubberBand();
        c.DrawPicture(c.DefaultCursor(), c.CursorX(), c.CursorY());
    }
    bool ZoomsCamera() const override { return true; }
};

}  // namespace

void AddPointerModes(ModeTable& table) {
    table.Add<IdleMode>(M::Idle);
    table.Add<OffLevelMode>(M::OffLevel);
    table.Add<RubberBandMode>(M::RubberBand);
}

}  // namespace w9
