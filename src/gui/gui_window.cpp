#include "gui/gui_window.h"

#include "gui/gui_context.h"
#include "gui/hint_popup.h"
#include "platform/system/virtual_keys.h"

namespace w9 {

GuiWindow::GuiWindow(int id) : m_Id(id) {}

GuiWindow::~GuiWindow() {
    // The children may ask for the popup while they go.
    Children.Clear();
    m_Retired.clear();
    m_HintPopup.reset();
}

bool GuiWindow::OnKey(int code) {
    if (code != VirtualKey::Escape) return false;
    GuiWindow* current = CurrentWindow();
    WindowPanel* panel = current ? current->ItemPanel : nullptr;
    if (!panel) return false;
    GuiControl* frame = panel->Frame();
    GuiControl* close = panel->CloseControl();
    if (!frame || frame->Hidden || !close) return false;
    ClickControl(*close);
    return true;
}

void GuiWindow::Retire(std::unique_ptr<GuiControl> control) {
    if (control) m_Retired.push_back(std::move(control));
}

void GuiWindow::Draw(float frameTime) {
    m_Retired.clear();
    if (m_Hidden) return;
    for (std::size_t i = 0; i < Children.Size(); ++i) Children.At(i)->Draw(frameTime);
    if (m_HintPopup) m_HintPopup->Update(frameTime);
}

GuiControl* GuiWindow::HitTest(int x, int y, bool useMask, bool rectangleOnly) {
    if (m_Hidden) return nullptr;
    if (GuiControl* captured = CapturedControl()) return captured;
    for (std::size_t i = 0; i < Children.Size(); ++i) Children.At(i)->Hover = false;
    for (std::size_t i = Children.Size(); i-- > 0;) {
        if (GuiControl* hit = Children.At(i)->HitTest(x, y, useMask, rectangleOnly)) return hit;
    }
    return DefaultControl;
}

void GuiWindow::EnsureHintPopup() {
    if (m_HintPopup) return;
    GuiContext* context = FindGuiContext();
    if (context && context->MakeHintPopup) m_HintPopup = context->MakeHintPopup(*this);
}

void GuiWindow::SetControlHint(GuiControl& control, std::string_view text) {
    EnsureHintPopup();
    control.SetHint(text);
}

void GuiWindow::SetControlHintValue(GuiControl& control, std::string_view text, int value) {
    EnsureHintPopup();
    control.SetHintValue(text, value);
}

const HintText* GetHintAtPoint(int x, int y) {
    GuiWindow* window = CurrentWindow();
    if (!window) return nullptr;
    GuiControl* control = window->HitTest(x, y, true, true);
    return control ? control->Hint.get() : nullptr;
}

}  // namespace w9
