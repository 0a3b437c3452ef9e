#include "menus/multiplayer/form_controls.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "gui/gui_window.h"
#include "gui/message_box.h"
#include "menus/menu_screen.h"
#include "multiplayer/session/network_session.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

// Layout units: a line of the box's text with its margins, less than the rows of the forms lie
// apart.
constexpr float BoxHeight = 18;

}  // namespace

GuiControl* AddFormButton(GuiWindow& window, float x, float y, std::string_view folder,
                          std::string_view name, bool withDisabled, std::function<void()> action) {
    std::string base = fmt::format("{}{}", folder, name);
    auto button = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), base + ".w9b",
                                               base + "_Pressed.w9b", std::string_view{});
    if (withDisabled)
        if (TextureCache* cache = Installed<TextureCache>::Find())
            button->Picture.Disabled = cache->GetBmpTexture(base + "_Disabled.w9b", "HUD\\");
    button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    button->OnLeftRelease = [action = std::move(action)](GuiControl& control) {
        ReleaseButton(control);
        if (!control.Disabled && !control.Greyed && action) action();
    };
    return window.AddControl(std::move(button));
}

GuiControl* AddFormPicture(GuiWindow& window, float x, float y, std::string_view folder,
                           std::string_view name) {
    std::string picture = fmt::format("{}{}", folder, name);
    auto control = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), picture, std::string_view{},
                                                std::string_view{});
    return window.AddControl(std::move(control));
}

GuiControl* AddFormArea(GuiWindow& window, float x, float y, float width, float height) {
    auto area = std::make_unique<GuiControl>();
    area->X = area->HomeX = LayoutX(x);
    area->Y = area->HomeY = LayoutY(y);
    area->Width = LayoutX(width);
    area->Height = LayoutY(height);
    return window.AddControl(std::move(area));
}

void ShowNetworkFailure(std::string_view text, std::int32_t code) {
    ShowMessageBox(
        fmt::format("{} <bmp\\HUD\\MessageBox\\ErrorSign.w9b>\n{}", text, NetworkErrorText(code)),
        BoxAnswer::Ok);
}

void SaveNetworkSettings() {
    const Config* config = Installed<Config>::Find();
    if (!config) return;
    if (std::optional<FileError> error = config->Save())
        LogMessage(LogLevel::Important, "The settings were not saved: {}", error->Text());
}

EditBox* FormBoxes::Add(GuiWindow& window, float x, float y, float width, int maxLength,
                        int fontSlot, Argb colour) {
    auto made = std::make_unique<EditBox>(LayoutX(x), LayoutY(y), 3, 2, LayoutX(width) - 6,
                                          std::string_view{}, "BlinkCursor.ifl", fontSlot, colour);
    // The field's picture belongs to the screen's desk: the box itself has none to take its size
    // from, and a box of no height takes no click.
    made->Width = LayoutX(width);
    made->Height = LayoutY(BoxHeight);
    made->MaxLength = maxLength;
    EditBox* box = window.AddControl(std::move(made));
    box->OnLeftPress = [this, box](GuiControl&) {
        Focus(box);
        box->SetCaretFromPointer();
    };
    m_Boxes.push_back(box);
    return box;
}

bool FormBoxes::HandleCharacter(std::uint8_t code) {
    // The character of the key that opened the screen comes after it: only keys pressed here
    // type.
    if (!m_KeyPressed) return true;
    EditBox* box = Focused();
    return box && box->HandleCharacter(code);
}

bool FormBoxes::HandleKey(int code) {
    if (code > WindowInput::RightClick && code < WindowInput::DoubleClick) m_KeyPressed = true;
    EditBox* box = Focused();
    return box && box->HandleKey(code);
}

void FormBoxes::Focus(EditBox* box) {
    for (EditBox* each : m_Boxes) each->SetFocus(each == box);
}

void FormBoxes::FocusNext(bool backwards) {
    std::vector<EditBox*> stops;
    for (EditBox* box : m_Boxes)
        if (std::find(m_SkippedOnTab.begin(), m_SkippedOnTab.end(), box) == m_SkippedOnTab.end())
            stops.push_back(box);
    if (stops.empty()) return;
    std::size_t count = stops.size(), at = backwards ? 0 : count - 1;
    for (std::size_t index = 0; index < count; ++index)
        if (stops[index]->Focused) at = index;
    for (std::size_t step = 1; step <= count; ++step) {
        std::size_t next = backwards ? (at + count - step) % count : (at + step) % count;
        if (!stops[next]->Disabled && !stops[next]->Hidden) return Focus(stops[next]);
    }
}

EditBox* FormBoxes::Focused() const {
    for (EditBox* box : m_Boxes)
        if (box->Focused && !box->Disabled && !box->Hidden) return box;
    return nullptr;
}

}  // namespace w9
