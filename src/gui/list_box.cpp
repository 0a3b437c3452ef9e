#include "gui/list_box.h"

#include <algorithm>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::string_view BoxPicture = "Menu\\Multiplayer\\SessionConfiguring\\ListBox.w9b";
constexpr std::string_view PressedBoxPicture =
    "Menu\\Multiplayer\\SessionConfiguring\\ListBox_Pressed.w9b";
constexpr std::string_view LinePictureName =
    "Menu\\Multiplayer\\SessionConfiguring\\ListBoxLineMap.w9b";
constexpr std::string_view SelectedLinePictureName =
    "Menu\\Multiplayer\\SessionConfiguring\\ListBoxSelectedLineMap.w9b";
// The text of an entry keeps this far (at 800 pixels of width) from the box's sides.
constexpr float TextMargin = 16.4f;

TextureResource* HudPicture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, "HUD\\") : nullptr;
}

}  // namespace

ListBox::ListBox(int x, int y) : GuiControl(x, y, BoxPicture, PressedBoxPicture, {}) {
    Toggle = true;
    LinePicture = HudPicture(LinePictureName);
    SelectedLinePicture = HudPicture(SelectedLinePictureName);
    Height = LineHeight();
    OnLeftPress = [this](GuiControl&) { SetOpen(!Pressed); };
    OnLeftRelease = [this](GuiControl&) { SetOpen(Hover); };
}

int ListBox::LineHeight() const {
    return LinePicture ? static_cast<int>(LinePicture->Height) : Height;
}

void ListBox::Clear() {
    Items.clear();
    Selected = Hovered = -1;
}

bool ListBox::AddItem(std::string_view text, int fontSlot, Argb colour) {
    if (Count() >= MaxItems) return false;
    Items.push_back({std::string(text), fontSlot, colour});
    return true;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= Count()) return;
    // The indexes after the removed entry move down with their entries.
    auto follow = [index](int& at) {
        if (at == index) {
            at = -1;
        } else if (at > index) {
            --at;
        }
    };
    follow(Selected);
    follow(Hovered);
    Items.erase(Items.begin() + index);
}

int ListBox::FindItem(std::string_view text) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items[static_cast<std::size_t>(i)].Text == text) return i;
    }
    return -1;
}

void ListBox::SetOpen(bool open) {
    if (Open && !open && Hovered != -1) {
        Selected = Hovered;
        if (OnChange) OnChange(*this);
    }
    Open = Pressed = open;
    Height = open ? (Count() + 1) * LineHeight() : LineHeight();
}

void ListBox::Draw(float frameTime) {
    if (Hidden) return;
    Pressed = Open;
    GuiControl::Draw(frameTime);
    int h = LineHeight();
    if (Open && h > 0) {
        int px = PointerX();
        int py = PointerY();
        if (px >= X && px < X + Width && py >= Y && py < Y + Height) {
            Hovered = (py - Y) / h - 1;
            if (Hovered < 0 || Hovered >= Count()) Hovered = -1;
        }
        // The lines show even without a choice yet, so that one can be made.
        OverlayQueue& overlay = Installed<OverlayQueue>::Get();
        for (int i = 0; i < Count(); ++i) {
            TextureResource* line = i == Hovered ? SelectedLinePicture : LinePicture;
            overlay.QueueSprite(line, static_cast<float>(X), static_cast<float>(Y + (i + 1) * h));
            DrawEntry(i, i + 1);
        }
    }
    if (Selected >= 0 && Selected < Count()) DrawEntry(Selected, 0);
}

void ListBox::DrawEntry(int index, int row) {
    const FontTable* fonts = Installed<FontTable>::Find();
    if (!fonts) return;
    const Item& item = Items[static_cast<std::size_t>(index)];
    int room = static_cast<int>(static_cast<float>(Width) - TextMargin * ScreenScaleX());
    std::string text = fonts->TruncateString(item.Text, item.FontSlot, room);
    int width = fonts->TextWidth(text, item.FontSlot);
    int height = fonts->TextHeight(text, item.FontSlot);
    int h = LineHeight();
    float lineWidth = LinePicture ? LinePicture->Width : static_cast<float>(Width);
    int x = static_cast<int>(static_cast<float>(X) + (lineWidth - static_cast<float>(width)) / 2);
    int y = Y + row * h + (h - height) / 2;
    Installed<OverlayQueue>::Get().QueueText(x, y, text, item.Colour, item.FontSlot);
}

}  // namespace w9
