#include "gui/interface_input.h"

#include <type_traits>

#include "gui/gui_context.h"
#include "gui/gui_control.h"
#include "gui/gui_window.h"

namespace w9 {

void InterfaceInput::Handle(const Event& event) {
    GuiContext* context = FindGuiContext();
    if (!context) return;
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, MouseEvent>) {
                Move(e.X, e.Y);
                switch (e.Message) {
                    case MouseMessage::LeftDown:
                    case MouseMessage::LeftDouble: LeftDown(); break;
                    case MouseMessage::LeftUp: LeftUp(); break;
                    case MouseMessage::RightDown: RightDown(); break;
                    case MouseMessage::RightUp: RightUp(); break;
                    case MouseMessage::Wheel:
                        if (GuiWindow* window = context->Current) {
                            window->OnMouseWheel(static_cast<float>(e.WheelDelta) /
                                                 static_cast<float>(WheelStep));
                        }
                        break;
                    default: break;
                }
            } else if constexpr (std::is_same_v<T, KeyDown>) {
                if (GuiWindow* window = context->Current) window->OnKey(e.Key);
            } else if constexpr (std::is_same_v<T, CharTyped>) {
                if (GuiWindow* window = context->Current) window->OnCharacter(e.Code);
            }
        },
        event);
}

void InterfaceInput::Move(int x, int y) {
    GuiContext& context = *FindGuiContext();
    context.PointerX = x;
    context.PointerY = y;
    m_Hovered = context.Current ? context.Current->HitTest(x, y, true, true) : nullptr;
}

void InterfaceInput::LeftDown() {
    FindGuiContext()->LeftButtonDown = true;
    if (m_Hovered) PressLeft(*m_Hovered);
}

void InterfaceInput::LeftUp() {
    GuiContext& context = *FindGuiContext();
    context.LeftButtonDown = false;
    ReleaseLeft(context.Captured, context.Current, context.PointerX, context.PointerY);
}

void InterfaceInput::RightDown() { PressRight(m_Hovered); }

// The release runs only over the pressed control.
void InterfaceInput::RightUp() { ReleaseRight(m_RightHeld == m_Hovered ? m_RightHeld : nullptr); }

void InterfaceInput::PressLeft(GuiControl& control) {
    if (GuiContext* context = FindGuiContext()) context->Captured = &control;
    control.OnLeftPress(control);
}

void InterfaceInput::ReleaseLeft(GuiControl* control, GuiWindow* window, int x, int y) {
    if (GuiContext* context = FindGuiContext()) context->Captured = nullptr;
    if (window) m_Hovered = window->HitTest(x, y, true, true);
    if (control) control->OnLeftRelease(*control);
}

void InterfaceInput::PressRight(GuiControl* control) {
    m_RightHeld = control;
    if (control) control->OnRightPress(*control);
}

void InterfaceInput::ReleaseRight(GuiControl* control) {
    m_RightHeld = nullptr;
    if (control) control->OnRightRelease(*control);
}

}  // namespace w9
