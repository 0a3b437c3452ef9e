// Drawing items on the interface: an item's picture filling a box of cells, the marks over it
// (rounds, condition, fitted attachments), and the shared pictures of pocket cells.
#pragma once

#include <string>
#include <string_view>

namespace w9 {

class Item;
class TextureResource;

// Layout units of one pocket cell on an 800 x 600 screen.
inline constexpr float ItemCellSize = 20.0f;

// The type's picture, or none when the type names none.
TextureResource* ItemPicture(const Item& item);
// The picture fitted into the box (screen pixels), keeping its proportions, centred; a type
// without a picture is shown as a plate with its name.
void DrawItemPicture(const Item& item, float x, float y, float width, float height);
// The marks over an item drawn in a box: its rounds in the corner, a condition bar when worn,
// a dot for each fitted attachment.
void DrawItemCell(const Item& item, float x, float y, float width, float height);
// One line about an item: its name, rounds, condition, fitted attachments and weight.
std::string DescribeItem(const Item& item);
// A picture stretched over a box.
void DrawStretched(TextureResource* picture, float x, float y, float width, float height);
void DrawSmallText(float x, float y, std::string_view text, unsigned colour);
int SmallTextWidth(std::string_view text);

}  // namespace w9
