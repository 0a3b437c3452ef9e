// What the cursor carries: an item taken from a pocket, a group of windows, or an object of the
// action-graph editor. The game pauses itself meanwhile and the automatic camera rests.
#include "control/controller/cursor_targets.h"
#include "control/controller/modes/mode_parts.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_panels.h"
#include "control/orders/player_orders.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"

namespace w9 {
namespace {

using M = ControllerMode;
using namespace mode_marks;

class CarryingItemMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        ControllerHost& host = c.Host();
        host.HideSystemPointer();
        c.SetCursorHidden(false);
        host.EnableAutoCamera(false);
        ModeCarry& carry = c.Params().Carry;
        if (!host.Multiplayer()) {
            carry.SavedAutoPause = host.AutoPause();
            host.SetAutoPause(true);
        }
        carry.ThrowHeight = carry.ThrowAngle = NotSet;
        Vector3 at = c.GetCursorWorldPoint();
        carry.LandingMarker = IconMarker(at, IconGreenSpot, SpotSize);
        SetMarkerStyle(carry.LandingMarker, StyleThree);
        carry.ThrowMarker = ScaledIconMarker(at, IconThrow, ThrowIconFactor);
        if (restored) {
            const ModeCarry& saved = restored->Carry;
            carry.SavedAutoPause = saved.SavedAutoPause;
            carry.CarriedItem = saved.CarriedItem;
            carry.SourcePocket =
                WindowHolds(host.Screen(), saved.SourcePocket) ? saved.SourcePocket : nullptr;
            carry.ThrowHeight = saved.ThrowHeight;
            carry.GrabOffsetX = saved.GrabOffsetX;
            carry.GrabOffsetY = saved.GrabOffsetY;
        }
    }
    void Leave(PlayerController& c) override {
        ControllerHost& host = c.Host();
        ModeCarry& carry = c.Params().Carry;
        if (host.InMainScreen() && !host.Multiplayer()) host.SetAutoPause(carry.SavedAutoPause);
        host.EnableAutoCamera(true);
        carry.CarriedItem = -1;
        carry.SourcePocket = nullptr;
        RemoveMarker(carry.LandingMarker);
        RemoveMarker(carry.ThrowMarker);
        RemoveMarker(carry.ExtraMarker);
        RemoveMarker(carry.ExtraMarker2);
        carry.TrajectoryPoints.clear();
    }
    void Frame(PlayerController& c, const ModeFrame& frame) override {
        ModeCarry& carry = c.Params().Carry;
        if (!frame.Moved || frame.Forced || carry.CarriedItem < 0 || c.InterfaceHit()) return;
        c.ShiftHeight(frame, carry.ThrowHeight, 0, NotSet);
        c.TraceCarriedThrow();
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) DropCarriedItem(c);
    }
    // A clean right click sells the carried item.
    void Recheck(PlayerController& c) override {
        if (!c.ClickClean()) return;
        c.TakeCleanClick();
        SellCarriedItem(c);
    }
    // Over a character that may take the item, the give cursor; over the level, the throw.
    void DrawCursor(PlayerController& c, float frameTime) override {
        int x = c.CursorX(), y = c.CursorY();
        bool main = c.Host().InMainScreen();
        if (main && c.GiveCursor() && GiveTargetAt(x, y) && !SelectedControlled()) {
            c.DrawPicture({c.GiveCursor(), 0, 0}, x, y);
            ShowMarker(c.Params().Carry.LandingMarker, false);
        } else if (main && !FindItemDropTarget(x, y)) {
            c.DrawTrajectoryArrows(c.Params().Carry.TrajectoryPoints, frameTime);
        }
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        const ModeCarry& in = params.Carry;
        out.Carry.SavedAutoPause = in.SavedAutoPause;
        out.Carry.CarriedItem = in.CarriedItem;
        out.Carry.SourcePocket = in.SourcePocket;
        out.Carry.ThrowHeight = in.ThrowHeight;
        out.Carry.GrabOffsetX = in.GrabOffsetX;
        out.Carry.GrabOffsetY = in.GrabOffsetY;
    }
    bool UsesMarker(const ModeParams& params, EffectHandle marker) const override {
        const ModeCarry& carry = params.Carry;
        return carry.LandingMarker == marker || carry.ThrowMarker == marker ||
               carry.ExtraMarker == marker || carry.ExtraMarker2 == marker;
    }
    void ShowMarkers(PlayerController& c) override {
        ShowMarker(c.Params().Carry.LandingMarker, !c.MouseLook());
        ShowMarker(c.Params().Carry.ThrowMarker, !c.MouseLook());
    }
    bool ZoomsCamera() const override { return true; }
};

class DragModeBase : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        ControllerHost& host = c.Host();
        host.HideSystemPointer();
        c.SetCursorHidden(false);
        host.SetAutoPause(true);
        host.EnableAutoCamera(false);
        if (!restored) return;
        ModeDrag& drag = c.Params().Drag;
        drag = restored->Drag;
        std::erase_if(drag.Controls, [&host](GuiControl* control) {
            return !WindowHolds(host.Screen(), control);
        });
    }
    void Leave(PlayerController& c) override {
        if (c.Host().InMainScreen()) c.Host().SetAutoPause(false);
        c.Host().EnableAutoCamera(true);
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        out.Drag = params.Drag;
    }
};

// Windows moved together, drawn where the cursor takes them.
class WindowDragMode : public DragModeBase {
public:
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left || kind == ClickKind::Right) EndGuiCapture(c);
    }
    void DrawCursor(PlayerController& c, float) override {
        ModeDrag& drag = c.Params().Drag;
        if (!drag.Controls.empty()) {
            int dx = drag.OffsetX + c.CursorX() - drag.Controls.front()->X;
            int dy = drag.OffsetY + c.CursorY() - drag.Controls.front()->Y;
            for (GuiControl* control : drag.Controls) {
                control->X += dx;
                control->Y += dy;
                control->Draw(0);
            }
        }
        c.DrawPicture(c.CurrentCursor(), c.CursorX(), c.CursorY());
    }
};

class ObjectDragMode : public DragModeBase {
public:
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) ClickOverlayWindows(c);
    }
    void DrawCursor(PlayerController& c, float) override {
        const ModeDrag& drag = c.Params().Drag;
        if (DraggedObject* object = drag.Object) {
            object->DrawAt(c.CursorX() + drag.OffsetX, c.CursorY() + drag.OffsetY);
        }
        c.DrawPicture(c.CurrentCursor(), c.CursorX(), c.CursorY());
    }
};

}  // namespace

void EndGuiCapture(PlayerController& controller) {
    ModeDrag& drag = controller.Params().Drag;
    // The inventory panel is made again for each mercenary: it keeps the place it was taken to.
    for (GuiControl* control : drag.Controls) {
        if (!dynamic_cast<InventoryPanel*>(control)) continue;
        if (ItemPanelHost* panels = CurrentItemPanels())
            panels->PlaceInventory(static_cast<float>(control->X) / ScreenScaleX(),
                                   static_cast<float>(control->Y) / ScreenScaleY());
    }
    drag.Controls.clear();
    if (!controller.PopMode()) controller.ChangeMode(M::Interface);
}

void AddDragModes(ModeTable& table) {
    table.Add<CarryingItemMode>(M::CarryingItem);
    table.Add<WindowDragMode>(M::WindowDrag);
    table.Add<ObjectDragMode>(M::ObjectDrag);
}

}  // namespace w9
