#include "gui/popup_control.h"

#include "gui/gui_context.h"
#include "gui/gui_window.h"

namespace w9 {

PopupControl::PopupControl(float width, float height) {
    Width = static_cast<int>(width * ScreenScaleX());
    Height = static_cast<int>(height * ScreenScaleY());
    OnLeftPress = [this](GuiControl&) { StartDrag(); };
    OnLeftRelease = [this](GuiControl&) { StopDrag(); };
    OnRightPress = [this](GuiControl&) { StopDrag(); };
    OnRightRelease = [this](GuiControl&) { StopDrag(); };
}

PopupControl::~PopupControl() {
    if (!m_Shown || m_OwnedByWindow) return;
    if (GuiWindow* window = CurrentWindow()) window->Children.Detach(this);
}

void PopupControl::Show(float x, float y) { Place(x, y, nullptr); }

PopupControl* PopupControl::ShowOwned(std::unique_ptr<PopupControl> popup, float x, float y) {
    PopupControl* raw = popup.get();
    // Without a window to show on, the popup is freed.
    if (!raw || raw->m_Shown || !CurrentWindow()) return nullptr;
    raw->Place(x, y, std::move(popup));
    return raw;
}

void PopupControl::Place(float x, float y, std::unique_ptr<GuiControl> owned) {
    if (m_Shown) return;
    GuiWindow* window = CurrentWindow();
    if (!window) return;
    m_Shown = true;
    m_OwnedByWindow = owned != nullptr;
    Hidden = false;
    MoveTo(static_cast<int>(x * ScreenScaleX()), static_cast<int>(y * ScreenScaleY()));
    window->Children.Append(this, std::move(owned));
}

std::unique_ptr<GuiControl> PopupControl::Hide() {
    if (!m_Shown) return nullptr;
    m_Shown = false;
    m_OwnedByWindow = false;
    Hidden = true;
    StopDrag();
    GuiWindow* window = CurrentWindow();
    if (!window) return nullptr;
    return window->Children.Detach(this).Owned;
}

void PopupControl::MoveTo(int x, int y) {
    X = HomeX = x;
    Y = HomeY = y;
    for (std::size_t i = 0; i < Children.Size(); ++i) {
        GuiControl* child = Children.At(i);
        child->X = child->HomeX = X + child->OffsetX;
        child->Y = child->HomeY = Y + child->OffsetY;
    }
}

void PopupControl::StartDrag() {
    // On top of the window's other children.
    if (GuiWindow* window = CurrentWindow()) {
        ControlListNode node = window->Children.Detach(this);
        if (node.Control) window->Children.AppendNode(std::move(node));
    }
    m_Dragging = true;
    m_GrabX = PointerX() - X;
    m_GrabY = PointerY() - Y;
}

void PopupControl::StopDrag() {
    m_Dragging = false;
    m_GrabX = 0;
    m_GrabY = 0;
}

void PopupControl::FollowDrag() {
    if (!m_Dragging) return;
    if (!IsLeftButtonDown()) return StopDrag();
    MoveTo(PointerX() - m_GrabX, PointerY() - m_GrabY);
}

}  // namespace w9
