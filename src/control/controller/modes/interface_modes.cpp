// The pointer over the interface: the controls of the current screen take the presses through
// the interface's own steps, and a clean right click on something that offers one opens its
// context menu.
#include "control/controller/hud_gate.h"
#include "control/controller/modes/mode_parts.h"
#include "control/orders/player_orders.h"
#include "gui/gui_window.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

using M = ControllerMode;

class InterfaceMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        c.Host().HideSystemPointer();
        c.SetCursorHidden(false);
        c.Params().Control = nullptr;
        if (restored && WindowHolds(c.Host().Screen(), restored->Control)) {
            c.Params().Control = restored->Control;
        }
    }
    // A control held when the mode is left comes up without its release running.
    void Leave(PlayerController& c) override {
        GuiControl* control = c.Params().Control;
        if (!control || !WindowHolds(c.Host().Screen(), control)) return;
        if (control->Toggle) {
            control->Pressed = control->Checked;
        } else {
            ReleaseButton(*control);
        }
    }
    void Press(PlayerController& c) override {
        GuiControl* control = nullptr;
        c.InterfaceHit(&control);
        c.Params().Control = control;
        if (control) c.Interface().PressLeft(*control);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) {
            c.Interface().ReleaseLeft(c.Params().Control, c.Host().Screen(), c.CursorX(),
                                      c.CursorY());
            if (c.Mode() == M::Interface) c.Params().Control = nullptr;
        } else if (kind == ClickKind::Right) {
            c.Interface().ReleaseRight(c.Params().Control);
            if (c.Mode() == M::Interface) c.Params().Control = nullptr;
        }
    }
    void Recheck(PlayerController& c) override {
        bool clean = c.ClickClean();
        if (!c.InterfaceHit()) {
            c.PopMode();
        } else if (clean) {
            c.TakeCleanClick();
            if (c.Host().InMainScreen() && FireTriggerShown()) {
                ToggleFireTriggerPanel();
            } else if (FindMenuTarget(c) != 0) {
                c.PushAndEnter(M::ContextMenu);
            }
        }
    }
    // The control under the cursor may have a cursor picture of its own, the screen too.
    void DrawCursor(PlayerController& c, float) override {
        c.Host().HideSystemPointer();
        CursorPicture cursor = c.DefaultCursor();
        GuiControl* control = nullptr;
        c.InterfaceHit(&control);
        if (control && control->Cursor.Picture) cursor = control->Cursor;
        if (cursor.Picture == c.DefaultCursor().Picture) {
            if (GuiWindow* screen = c.Host().Screen(); screen && screen->Cursor.Picture) {
                cursor = screen->Cursor;
            }
        }
        c.SetCurrentCursor(cursor);
        c.DrawPicture(cursor, c.CursorX(), c.CursorY());
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        out.Control = params.Control;
    }
    void ShowMarkers(PlayerController& c) override { HidePointerInMouseLook(c); }
    // Over the panels of a replay and of a network game's start the level still shows.
    bool ZoomsCamera() const override {
        GameMode* game = FindGameMode();
        return game && (game->Is(ScreenId::ReplayPanel) || game->Is(ScreenId::MultiplayerWaiting) ||
                        game->Is(ScreenId::MultiplayerCountdown));
    }
};

class ContextMenuMode : public ModeHandler {
public:
    void Enter(PlayerController& c, const ModeParams* restored) override {
        // A menu is never given back: its target may have changed meanwhile.
        if (restored) return c.FallBack(M::Interface);
        if (FindMenuTarget(c) == 0) return;
        ControllerHost& host = c.Host();
        host.SetAutoPause(true);
        host.EnableAutoCamera(false);
        c.SetCursorHidden(false);
        ModeMenu& menu = c.Params().Menu;
        menu.MenuX = c.CursorX();
        menu.MenuY = c.CursorY();
        if (GuiWindow* screen = host.Screen()) {
            menu.ControlAtMenu = screen->HitTest(c.CursorX(), c.CursorY(), true, true);
        }
        OpenContextMenu(c);
    }
    void Leave(PlayerController& c) override {
        ControllerHost& host = c.Host();
        if (host.InMainScreen() || host.InStrategicMap()) host.SetAutoPause(false);
        host.EnableAutoCamera(true);
    }
    void Click(PlayerController& c, ClickKind kind) override {
        if (kind == ClickKind::Left) RunMenuCommand(c);
    }
    void Recheck(PlayerController& c) override {
        if (!c.ClickClean()) return;
        c.TakeCleanClick();
        c.PopMode();
    }
    void DrawCursor(PlayerController& c, float) override {
        DrawContextMenu(c);
        DrawDefaultCursor(c);
    }
    void Save(const ModeParams& params, float, ModeParams& out) const override {
        const ModeMenu& in = params.Menu;
        out.Menu.MenuX = in.MenuX;
        out.Menu.MenuY = in.MenuY;
        out.Menu.MenuTarget = in.MenuTarget;
        out.Menu.MenuTargetKind = in.MenuTargetKind;
        out.Menu.ControlAtMenu = in.ControlAtMenu;
        out.Menu.MenuWidth = in.MenuWidth;
        out.Menu.MenuHeight = in.MenuHeight;
    }
    void ShowMarkers(PlayerController& c) override { HidePointerInMouseLook(c); }
};

}  // namespace

void AddInterfaceModes(ModeTable& table) {
    table.Add<InterfaceMode>(M::Interface);
    table.Add<ContextMenuMode>(M::ContextMenu);
}

}  // namespace w9
