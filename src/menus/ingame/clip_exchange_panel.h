// A horizontal strip of item pictures scrolled by a bar, each with a count at its top left: the
// rounds in a clip or the sources the clip is refilled from. Clips of one type fold into one
// picture labelled with their number and their rounds; ammunition shows the picture the bullet
// map gives its kind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/gui_control.h"
#include "menus/ingame/bullet_maps.h"

namespace w9 {

class Item;
class ItemType;
class ScrollBar;

// One picture of the strip: a stack of the clip (no source) or a source item.
struct ExchangeTile {
    const ItemType* Type = nullptr;
    int Rounds = 0;
    Item* Source = nullptr;
    friend bool operator==(const ExchangeTile&, const ExchangeTile&) = default;
};

// A tile as shown: the first of its fold, its label and its place along the strip.
struct ShownTile {
    std::size_t Tile = 0;
    std::string Label;
    int Offset = 0;  // pixels from the strip's start, before scrolling
    int Width = 0;
};

using TileWidth = std::function<int(const ItemType&)>;

// The tiles as shown: a clip folds every later clip of its type into its label
// "clips:rounds"; any other tile shows its rounds. A clip without rounds counts as a clip.
std::vector<ShownTile> FoldTiles(const std::vector<ExchangeTile>& tiles, const TileWidth& width);
// The widths of all tiles, folded ones too: how far the strip scrolls.
int StripLength(const std::vector<ExchangeTile>& tiles, const TileWidth& width);
// The shown tile at a distance from the strip's left edge with the strip scrolled; the left one
// on a border; -1 for none.
int ShownTileAt(const std::vector<ShownTile>& shown, int along, int scroll);

class ClipExchangePanel : public GuiControl {
public:
    // At (x, y) in layout units, on the picture (under "bmp\HUD\"), scrolled by the bar.
    ClipExchangePanel(float x, float y, std::string_view picture, ScrollBar& bar);

    // A changed row is laid out again; the same row keeps its scroll.
    void SetTiles(std::vector<ExchangeTile> tiles);
    const std::vector<ExchangeTile>& Tiles() const { return m_Tiles; }
    // After the tiles changed: the bar's range follows the strip, hidden when all fits.
    void UpdateLayout();
    // The tile under the cursor (the first of its fold), or -1.
    int TileAtCursor(int cursorX, int cursorY) const;
    void Draw(float frameTime) override;

    bool DropHighlight = false;   // lit while an item is carried
    bool HoverHighlight = false;  // lit under the cursor

private:
    int WidthOf(const ItemType& type) const;
    TextureResource* PictureOf(const ItemType& type) const;

    std::vector<ExchangeTile> m_Tiles;
    ScrollBar& m_Bar;
    BulletMap m_Map;
    TextureResource* m_Highlight = nullptr;
};

}  // namespace w9
