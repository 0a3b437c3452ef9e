#include "menus/ingame/clip_exchange_panel.h"

#include <algorithm>
#include <cmath>

#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/item_pictures.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "items/item.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

constexpr std::string_view PictureFolder = "HUD\\ClipBoxExchange\\";
constexpr Argb LabelColour = 0xFF000000u;
constexpr int LabelFont = 0;
constexpr float HoverDown = 4;

int Scaled(float units, float scale) { return static_cast<int>(std::lround(units * scale)); }

}  // namespace

std::vector<ShownTile> FoldTiles(const std::vector<ExchangeTile>& tiles, const TileWidth& width) {
    std::vector<ShownTile> shown;
    std::vector<bool> folded(tiles.size(), false);
    int offset = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const ExchangeTile& tile = tiles[i];
        if (folded[i] || !tile.Type) continue;
        ShownTile entry{i, std::to_string(tile.Rounds), offset, width(*tile.Type)};
        if (tile.Type->Kind == ItemKind::Clip) {
            int clips = 1, rounds = tile.Rounds;
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                if (tiles[j].Type != tile.Type) continue;
                folded[j] = true;
                ++clips;
                rounds += tiles[j].Rounds;
            }
            entry.Label = std::to_string(clips) + ":" + std::to_string(rounds);
        }
        offset += entry.Width;
        shown.push_back(std::move(entry));
    }
    return shown;
}

int StripLength(const std::vector<ExchangeTile>& tiles, const TileWidth& width) {
    int length = 0;
    for (const ExchangeTile& tile : tiles)
        if (tile.Type) length += width(*tile.Type);
    return length;
}

int ShownTileAt(const std::vector<ShownTile>& shown, int along, int scroll) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        int left = shown[i].Offset - scroll;
        if (along >= left && along <= left + shown[i].Width) return static_cast<int>(i);
    }
    return -1;
}

ClipExchangePanel::ClipExchangePanel(float x, float y, std::string_view picture, ScrollBar& bar)
    : GuiControl(Scaled(x, ScreenScaleX()), Scaled(y, ScreenScaleY()), picture, picture, {}),
      m_Bar(bar),
      m_Map(LoadBulletMap()) {
    if (Installed<TextureCache>::Find())
        m_Highlight = GetBmpTexture("listback2.w9b", PictureFolder);
    UpdateLayout();
}

TextureResource* ClipExchangePanel::PictureOf(const ItemType& type) const {
    if (!Installed<TextureCache>::Find()) return nullptr;
    if (type.Kind == ItemKind::Ammunition) {
        if (const std::string* name = m_Map.PictureFor(type.Name)) {
            TextureResource* picture = GetBmpTexture(*name, PictureFolder);
            if (picture && !picture->Failed) return picture;
        }
    }
    if (type.Icon.empty()) return nullptr;
    TextureResource* picture = GetBmpTexture(type.Icon + ".w9b");
    return picture && !picture->Failed ? picture : nullptr;
}

int ClipExchangePanel::WidthOf(const ItemType& type) const {
    if (TextureResource* picture = PictureOf(type)) return static_cast<int>(picture->Width);
    return static_cast<int>(ItemCellSize * static_cast<float>(type.CellsWide) * ScreenScaleX());
}

void ClipExchangePanel::SetTiles(std::vector<ExchangeTile> tiles) {
    if (tiles == m_Tiles) return;
    m_Tiles = std::move(tiles);
    UpdateLayout();
}

void ClipExchangePanel::UpdateLayout() {
    m_Bar.Hidden = false;
    int length = StripLength(m_Tiles, [this](const ItemType& type) { return WidthOf(type); });
    m_Bar.Minimum = 0;
    m_Bar.Maximum = static_cast<float>(std::max(length - m_Bar.Width, 0));
    m_Bar.Position = 0;
    if (length < m_Bar.Width) m_Bar.Hidden = true;
    m_Bar.UpdateVisibility();
}

int ClipExchangePanel::TileAtCursor(int cursorX, int cursorY) const {
    int a = cursorX - X, b = cursorY - Y;
    if (a < 0 || b < 0 || a > Width || b > Height) return -1;
    std::vector<ShownTile> shown =
        FoldTiles(m_Tiles, [this](const ItemType& type) { return WidthOf(type); });
    int at = ShownTileAt(shown, a, static_cast<int>(m_Bar.Position));
    return at < 0 ? -1 : static_cast<int>(shown[static_cast<std::size_t>(at)].Tile);
}

void ClipExchangePanel::Draw(float frameTime) {
    GuiControl::Draw(frameTime);
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    int scroll = static_cast<int>(m_Bar.Position);
    for (const ShownTile& tile :
         FoldTiles(m_Tiles, [this](const ItemType& type) { return WidthOf(type); })) {
        int left = X + tile.Offset - scroll;
        int right = left + tile.Width;
        if (right <= X || left >= X + Width) continue;
        // Only the part inside the panel shows.
        const ItemType& type = *m_Tiles[tile.Tile].Type;
        if (TextureResource* picture = PictureOf(type)) {
            float cutLeft = static_cast<float>(std::max(X - left, 0));
            float cutRight = static_cast<float>(std::max(right - (X + Width), 0));
            SpriteRect part{cutLeft, picture->Width - cutRight, 0,
                            std::min(picture->Height, static_cast<float>(Height))};
            overlay->QueueSpriteRegion(picture, part, static_cast<float>(left) + cutLeft,
                                       static_cast<float>(Y));
        }
        if (left >= X) overlay->QueueText(left, Y, tile.Label, LabelColour, LabelFont);
    }
    PlayerController* controller = FindPlayerController();
    if (!m_Highlight || !controller) return;
    if (DropHighlight && controller->Mode() == ControllerMode::CarryingItem && ItemOnCursor())
        overlay->QueueSprite(m_Highlight, static_cast<float>(X), static_cast<float>(Y));
    int cx = controller->CursorX(), cy = controller->CursorY();
    bool over = cx >= X && cx <= X + Width && cy >= Y && cy <= Y + Height;
    if (HoverHighlight && over && !m_Tiles.empty() && m_Tiles.front().Type &&
        m_Highlight->Width > 0) {
        int first = WidthOf(*m_Tiles.front().Type);
        float x0 = static_cast<float>(std::max(X, X - scroll + first));
        float share = (m_Highlight->Width - (x0 - static_cast<float>(X))) / m_Highlight->Width;
        if (share > 0)
            overlay->QueueSpriteScaled(m_Highlight, x0, static_cast<float>(Y) + HoverDown, share,
                                       1);
    }
}

}  // namespace w9
