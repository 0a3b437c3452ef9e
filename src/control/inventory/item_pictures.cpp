// Item pictures and their marks.
#include "control/inventory/item_pictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "items/container.h"
#include "items/item.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr int MarkFont = 0;
constexpr Argb RoundsColour = 0xFFFFE4A8u;
constexpr Argb EmptyColour = 0xFFE05A3Au;
constexpr Argb NameColour = 0xFFEFE2C0u;
// Below this condition an item shows how worn it is.
constexpr float ShownWear = 0.995f;

OverlayQueue* Overlay() { return Installed<OverlayQueue>::Find(); }

TextureResource* Bar(std::string_view name) { return GetTexture(name, {}, true); }

bool ShowsRounds(const Item& item) {
    switch (item.Kind()) {
        case ItemKind::Clip:
        case ItemKind::Ammunition: return true;
        case ItemKind::Weapon: return item.Type().Firing.Class != WeaponClass::Grenade;
        default: return false;
    }
}

}  // namespace

TextureResource* ItemPicture(const Item& item) {
    if (item.Type().Icon.empty() || !Installed<TextureCache>::Find()) return nullptr;
    TextureResource* picture = GetBmpTexture(item.Type().Icon + ".w9b");
    return picture && !picture->Failed ? picture : nullptr;
}

void DrawStretched(TextureResource* picture, float x, float y, float width, float height) {
    OverlayQueue* overlay = Overlay();
    if (!overlay || !picture || picture->Width <= 0 || picture->Height <= 0) return;
    overlay->QueueSpriteScaled(picture, x, y, width / picture->Width, height / picture->Height);
}

void DrawSmallText(float x, float y, std::string_view text, unsigned colour) {
    if (OverlayQueue* overlay = Overlay())
        overlay->QueueText(static_cast<int>(x), static_cast<int>(y), text, colour, MarkFont);
}

int SmallTextWidth(std::string_view text) { return GetTextWidth(text, MarkFont); }

void DrawItemPicture(const Item& item, float x, float y, float width, float height) {
    const ItemType& type = item.Type();
    float cellsWide = ItemCellSize * static_cast<float>(type.CellsWide) * ScreenScaleX();
    float cellsHigh = ItemCellSize * static_cast<float>(type.CellsHigh) * ScreenScaleY();
    float scale = std::min({1.0f, width / cellsWide, height / cellsHigh});
    float w = cellsWide * scale;
    float h = cellsHigh * scale;
    float left = x + (width - w) / 2;
    float top = y + (height - h) / 2;
    if (TextureResource* picture = ItemPicture(item)) {
        DrawStretched(picture, left, top, w, h);
        return;
    }
    DrawSmallText(left + 2, top + 2, type.Name, NameColour);
}

// What a pouch holds is counted up to this many.
constexpr std::size_t MaxCountedHeldItems = 99;

std::string DescribeItem(const Item& item) {
    std::string text = item.Type().Name;
    if (ShowsRounds(item) && item.GetRoundCapacity() > 0)
        text += fmt::format("   {}/{}", item.GetRounds(), item.GetRoundCapacity());
    if (float condition = item.GetCondition(); condition < ShownWear)
        text += fmt::format("   {}%", static_cast<int>(std::lround(condition * 100)));
    for (const auto& attachment : item.Attachments())
        if (attachment) text += "   + " + attachment->Type().Name;
    if (const ItemContainer* contents = item.Contents()) {
        std::size_t held = contents->CollectItems(MaxCountedHeldItems, false, false).size();
        text += held == 0 ? std::string("   empty") : fmt::format("   holds {}", held);
    }
    text += fmt::format("   {:.1f} kg", item.GetWeight() / 1000.0);
    return text;
}

void DrawItemCell(const Item& item, float x, float y, float width, float height) {
    int fontHeight = GetTextHeight("0", MarkFont);
    if (ShowsRounds(item) && item.GetRoundCapacity() > 0) {
        int rounds = item.GetRounds();
        std::string text = std::to_string(rounds);
        DrawSmallText(x + width - static_cast<float>(SmallTextWidth(text)) - 2,
                      y + height - static_cast<float>(fontHeight) - 1, text,
                      rounds > 0 ? RoundsColour : EmptyColour);
    }
    float condition = item.GetCondition();
    if (condition < ShownWear) {
        float barHeight = std::max(2.0f, 2.0f * ScreenScaleY());
        float barWidth = std::max(4.0f, width * 0.3f);
        DrawStretched(Bar("bmp\\HUD\\Main\\BarTrough.w9b"), x + 2, y + 2, barWidth, barHeight);
        DrawStretched(Bar(condition > 0.5f ? "bmp\\HUD\\Main\\EnergyFill.w9b"
                                           : "bmp\\HUD\\Main\\HealthFill.w9b"),
                      x + 2, y + 2, barWidth * std::clamp(condition, 0.0f, 1.0f), barHeight);
    }
    float dot = std::max(3.0f, 3.0f * ScreenScaleX());
    float dotX = x + 2;
    for (const auto& attachment : item.Attachments()) {
        if (!attachment) continue;
        DrawStretched(Bar("bmp\\HUD\\Main\\EnergyFill.w9b"), dotX, y + height - dot - 2, dot, dot);
        dotX += dot + 2;
    }
}

}  // namespace w9
