// A drop-down list: a box that shows the chosen entry; a press drops a column of lines under it,
// one per entry, and the next press, or a release away from it, closes the column and takes the
// line under the pointer as the new choice. The session set-up screen fills it and reads it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/colour.h"
#include "gui/gui_control.h"

namespace w9 {

class ListBox : public GuiControl {
public:
    static constexpr int MaxItems = 30;

    struct Item {
        std::string Text;
        int FontSlot = 0;
        Argb Colour = 0;
    };

    ListBox(int x, int y);

    void Clear();
    // False, with nothing added, once the list holds its 30 entries.
    bool AddItem(std::string_view text, int fontSlot, Argb colour);
    void RemoveItem(int index);
    // The first entry with exactly this text, or -1.
    int FindItem(std::string_view text) const;
    // Opens or closes the column; closing over a line chooses it.
    void SetOpen(bool open);
    void Draw(float frameTime) override;

    int Count() const { return static_cast<int>(Items.size()); }
    // Pixels of one line: the height of the line picture.
    int LineHeight() const;

    std::vector<Item> Items;
    bool Open = false;
    TextureResource* LinePicture = nullptr;
    TextureResource* SelectedLinePicture = nullptr;  // the line under the pointer
    int Selected = -1;
    int Hovered = -1;  // the entry under the pointer while open
    std::function<void(ListBox&)> OnChange;

private:
    void DrawEntry(int index, int row);
};

}  // namespace w9
