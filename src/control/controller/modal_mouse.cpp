#include "control/controller/modal_mouse.h"

#include "control/controller/player_controller.h"
#include "control/player_input.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/message_box.h"

namespace w9 {
namespace {

bool Covers(const GuiControl& control, int x, int y) {
    if (control.Hidden) return false;
    if (x >= control.X && x < control.X + control.Width && y >= control.Y &&
        y < control.Y + control.Height)
        return true;
    for (std::size_t i = 0; i < control.Children.Size(); ++i) {
        if (Covers(*control.Children.At(i), x, y)) return true;
    }
    return false;
}

bool WindowCovers(const GuiWindow& window, int x, int y) {
    if (window.Hidden()) return false;
    for (std::size_t i = 0; i < window.Children.Size(); ++i) {
        if (Covers(*window.Children.At(i), x, y)) return true;
    }
    return false;
}

bool ButtonHeld(const PlayerController& controller, MouseMessage message) {
    switch (message) {
        case MouseMessage::LeftUp: return controller.LeftDown();
        case MouseMessage::RightUp: return controller.RightDown();
        case MouseMessage::MiddleUp: return controller.MiddleDown();
        default: return false;
    }
}

}  // namespace

bool ModalDropsButton(MouseMessage message, int x, int y, const GuiWindow* modal, bool held) {
    switch (message) {
        case MouseMessage::LeftDown:
        case MouseMessage::LeftDouble:
        case MouseMessage::RightDown:
        case MouseMessage::MiddleDown: return !modal || !WindowCovers(*modal, x, y);
        case MouseMessage::LeftUp:
        case MouseMessage::RightUp:
        case MouseMessage::MiddleUp: return !held && !(modal && WindowCovers(*modal, x, y));
        default: return false;
    }
}

bool ModalDropsButton(PlayerController* controller, MouseMessage message, int x, int y,
                      const GuiWindow* modal) {
    bool held = controller && ButtonHeld(*controller, message);
    if (ModalDropsButton(message, x, y, modal, held)) return true;
    bool press = message == MouseMessage::LeftDown || message == MouseMessage::LeftDouble ||
                 message == MouseMessage::RightDown || message == MouseMessage::MiddleDown;
    if (press && controller && controller->Mode() != ControllerMode::Interface) {
        controller->ReadCursor();
        controller->PushMode();
        controller->ChangeMode(ControllerMode::Interface);
    }
    return false;
}

bool MouseBlocked(MouseMessage message, int x, int y) {
    GuiContext* context = FindGuiContext();
    if (!context || !context->ModalLoopRunning) return false;
    return ModalDropsButton(FindPlayerController(), message, x, y, context->RunningBox);
}

}  // namespace w9
