// The small mark-up of the credits: a column of centred lines of text, each in a font slot and a
// colour, and pictures. A text is a list of numbered tags with their values, read by the text
// reader, which knows the names of the font slots, the colours and the tags:
//   <line> fsHugeFont tcYellow "Title"     a line in its own style
//   <style> fsSmallFont RGB 200 200 160    the style of the lines that follow
//   <br> "A line"                          a line in the current style
//   <image> "Credits\Mark.w9b"             a picture under "bmp\"
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/math/colour.h"

namespace w9 {

class TextReader;
class TextureResource;

namespace RichTextTag {
inline constexpr int Line = 0;
inline constexpr int Break = 1;
inline constexpr int Image = 2;
inline constexpr int Style = 3;
}  // namespace RichTextTag

struct RichTextLine {
    std::string Text;
    Argb Colour = 0;
    int FontSlot = 0;
    int Width = 0;  // measured when made
    int Height = 0;
};

struct RichTextImage {
    TextureResource* Picture = nullptr;  // the texture cache's
    int Width = 0;
    int Height = 0;
};

using RichTextItem = std::variant<RichTextLine, RichTextImage>;

// Defines the names of the font slots, the colours and the tags on the reader.
void DefineRichTextNames(TextReader& reader);
// Reads tags until the data ends; unknown tags are passed over.
std::vector<RichTextItem> ReadRichText(TextReader& reader);
// "RGB" and three numbers (each taken modulo 256), or one number.
Argb ReadRichTextColour(TextReader& reader);

RichTextLine MakeRichTextLine(std::string text, Argb colour, int fontSlot);
int RichTextWidth(const RichTextItem& item);
int RichTextHeight(const RichTextItem& item);
// A line in black one pixel down and right, then in its colour; a picture at its own size.
void DrawRichText(const RichTextItem& item, int x, int y);

}  // namespace w9
