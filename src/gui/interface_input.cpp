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
    GuiContext& context = *FindGuiContext();
    context.LeftButtonDown = true;
    if (!m_Hovered) return;
    GuiControl* control = m_Hovered;
    context.Captured = control;
    control->OnLeftPress(*control);
}

void InterfaceInput::LeftUp() {
    GuiContext& context = *FindGuiContext();
    context.LeftButtonDown = false;
    GuiControl* control = context.Captured;
    context.Captured = nullptr;
    if (!control) return;
    // Hover as the release finds it, for callbacks that act only over their control.
    if (context.Current) {
        m_Hovered = context.Current->HitTest(context.PointerX, context.PointerY, true, true);
    }
    control->OnLeftRelease(*control);
}

void InterfaceInput::RightDown() {
    m_RightHeld = m_Hovered;
    if (m_RightHeld) m_RightHeld->OnRightPress(*m_RightHeld);
}

void InterfaceInput::RightUp() {
    GuiControl* control = m_RightHeld;
    m_RightHeld = nullptr;
    if (control && control == m_Hovered) control->OnRightRelease(*control);
}

}  // namespace w9
