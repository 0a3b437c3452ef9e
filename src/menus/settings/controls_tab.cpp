#include "menus/settings/controls_tab.h"

#include <algorithm>

#include "core/base/installed.h"
#include "gui/scroll_bar.h"
#include "menus/settings/settings_texts.h"
#include "platform/system/virtual_keys.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr float ListWheelStep = 20;

const KeyBindingList::Pictures ListPictures = {
    "Menu\\Controls\\cback.w9b", "Menu\\Controls\\top.w9b",   "Menu\\Controls\\but.w9b",
    "Menu\\Controls\\line1.w9b", "Menu\\Controls\\line2.w9b", "Menu\\Controls\\line3.w9b",
    "Menu\\Controls\\line4.w9b"};

}  // namespace

ControlOptionsTab::ControlOptionsTab() : SettingsTab(ScreenId::ControlOptions, Tab::Controls) {
    SetHidden(false);
    AddTabRow();
    auto bar = std::make_unique<ScrollBar>(
        LayoutX(478), LayoutY(116), "Menu\\Controls\\tbarback.w9b", "Menu\\Controls\\tbarback.w9b");
    bar->Vertical = true;
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        bar->Thumb = bar->ThumbPressed = cache->GetBmpTexture("Menu\\Controls\\pimpa.w9b", "hud\\");
    }
    m_Bar = AddControl(std::move(bar));
    AddApplyAndDefaults();
    m_List = AddControl(std::make_unique<KeyBindingList>(82, 88, ListPictures));
    AddCloseAndOk();
    AddBackgrounds(67.1875f, 92.1875f, "Menu\\Controls\\LocalBack.w9b");
    m_Bar->Minimum = 0;
    m_Bar->Maximum = 100;
    m_Bar->Position = 100;
    m_Bar->UpdateVisibility();
    if (const KeyBindings* bindings = FindKeyBindings()) m_List->BuildRows(*bindings);
    m_List->AttachScrollBar(*m_Bar);
    FinishFrame();
}

bool ControlOptionsTab::OnKey(int code) {
    if (m_List->OnKey(code)) return true;
    if (code == VirtualKey::Escape) {
        ClickAsIfPointed(CloseButton());
        return true;
    }
    return MenuScreen::OnKey(code);
}

void ControlOptionsTab::Draw(float frameTime) {
    if (Hidden()) return;
    SettingsTab::Draw(frameTime);
    DrawColumnTitle(settings_text::KeyCommandsTitle, 96.5f);
}

void ControlOptionsTab::OnMouseWheel(float notches) {
    m_List->EndCapture();
    m_Bar->Position =
        std::clamp(m_Bar->Position + notches * ListWheelStep, m_Bar->Minimum, m_Bar->Maximum);
}

void ControlOptionsTab::Apply() {
    if (KeyBindings* bindings = FindKeyBindings()) m_List->Apply(*bindings);
    RememberAppliedSettings();
}

void ControlOptionsTab::Defaults() { m_List->ResetToDefaults(); }

}  // namespace w9
