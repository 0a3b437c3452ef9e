// The pocket layouts of "Pockets.ini": per layout (the doll, vests, belts, pouches, bags, the
// information panel) its pockets and pins, each with its place, its rectangle on the panel, a
// grid of cells or a single place, and the item kinds it allows.
#pragma once

#include <memory>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/text_reader.h"
#include "items/container.h"

namespace w9 {

struct PocketRect {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
};

struct PocketPlace {
    PocketRules Rules;
    PocketRect Rect;
};

struct PocketLayout {
    int Slot = 0;  // the body slot number, 1 the doll
    std::vector<PocketPlace> Pockets;
    std::vector<PocketPlace> Pins;
};

class PocketLayouts {
public:
    // "Layout" slot word, then "Pocket" or "Pin" rows: place word, x, y, width, height, "Grid"
    // columns rows or "Single", optional "Allow" kind words; up to "End".
    void Load(TextReader& reader);
    const PocketLayout* Find(int slot) const;
    const std::vector<FileError>& Errors() const { return m_Errors; }

private:
    std::vector<PocketLayout> m_Layouts;
    std::vector<FileError> m_Errors;
};

// A container with the layout's pockets; the pins follow the pockets.
ItemContainer MakeContainer(const PocketLayout& layout);
// The layouts of "INI\\Pockets.ini", read on first use (none without the file); while layouts
// are installed, those.
const PocketLayouts& GamePocketLayouts();
// The slot number of the character's doll.
inline constexpr int DollLayoutSlot = 1;

// A character's doll from the doll layout of "INI\\Pockets.ini", which is read on first use;
// without the file, a container with no pockets.
std::unique_ptr<ItemContainer> MakeDollInventory();

}  // namespace w9
