#include "menus/endgame/rich_text.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr Argb ShadowColour = 0xFF000000u;

constexpr std::array<std::string_view, 11> FontNames = {
    "fsTinyFont",        "fsSmallFont",       "fsMediumFont",
    "fsLargeFont",       "fsHugeFont",        "fsBold",
    "fsSmallBold",       "fsSmallFontFramed", "fsMediumFontFramed",
    "fsLargeFontFramed", "fsHugeFontFramed",
};

constexpr std::array<std::pair<std::string_view, Argb>, 15> ColourNames = {{
    {"tcWhite", 0xFFFFFFFFu},
    {"tcBlack", 0xFF000000u},
    {"tcRed", 0xFFFF0000u},
    {"tcGreen", 0xFF00FF00u},
    {"tcDarkGreen", 0xFF528028u},
    {"tcBlue", 0xFF0000FFu},
    {"tcLightBlue", 0xFF0066FFu},
    {"tcYellow", 0xFFFFFF00u},
    {"tcViolet", 0xFFAE00E0u},
    {"tcGrey", 0xFF8C8C8Cu},
    {"tcLightGrey", 0xFFD2D2D2u},
    {"tcBrown", 0xFF23230Bu},
    {"tcLightGreen", 0xFF9AB278u},
    {"tcLightCopper", 0xFFB9C295u},
    {"tcDarkOlive", 0xFF55643Cu},
}};

constexpr std::array<std::pair<std::string_view, int>, 4> TagNames = {{
    {"<line>", RichTextTag::Line},
    {"<br>", RichTextTag::Break},
    {"<image>", RichTextTag::Image},
    {"<style>", RichTextTag::Style},
}};

// The next word, or empty at the end of the data (blanks and comments alone are no word).
bool AtEnd(TextReader& reader) {
    bool end = reader.ScanWord().empty();
    reader.Rewind();
    return end;
}

RichTextImage MakeImage(const std::string& name) {
    RichTextImage image;
    TextureCache* cache = Installed<TextureCache>::Find();
    image.Picture = cache ? cache->GetBmpTexture(name) : nullptr;
    if (image.Picture) {
        image.Width = static_cast<int>(image.Picture->Width);
        image.Height = static_cast<int>(image.Picture->Height);
    }
    return image;
}

}  // namespace

void DefineRichTextNames(TextReader& reader) {
    for (std::size_t i = 0; i < FontNames.size(); ++i) {
        reader.DefineInt(FontNames[i], static_cast<int>(i));
    }
    for (const auto& [name, colour] : ColourNames) {
        reader.DefineInt(name, static_cast<int>(colour));
    }
    for (const auto& [name, tag] : TagNames) reader.DefineInt(name, tag);
}

Argb ReadRichTextColour(TextReader& reader) {
    if (!reader.TestKeyword("RGB")) return static_cast<Argb>(reader.GetInt());
    Argb colour = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        colour += (static_cast<Argb>(reader.GetInt()) & 0xFFu) << shift;
    }
    return colour;
}

RichTextLine MakeRichTextLine(std::string text, Argb colour, int fontSlot) {
    RichTextLine line{std::move(text), colour, fontSlot};
    line.Width = GetTextWidth(line.Text, fontSlot);
    line.Height = GetTextHeight("I", fontSlot);
    return line;
}

std::vector<RichTextItem> ReadRichText(TextReader& reader) {
    std::vector<RichTextItem> items;
    int styleFont = 0;
    Argb styleColour = 0;
    while (reader.HasMoreData() && !AtEnd(reader)) {
        switch (reader.GetInt()) {
            case RichTextTag::Line: {
                int font = reader.GetInt();
                Argb colour = ReadRichTextColour(reader);
                items.emplace_back(MakeRichTextLine(reader.ReadDelimited('"'), colour, font));
                break;
            }
            case RichTextTag::Break:
                items.emplace_back(
                    MakeRichTextLine(reader.ReadDelimited('"'), styleColour, styleFont));
                break;
            case RichTextTag::Image:
                items.emplace_back(MakeImage(reader.ReadDelimited('"')));
                break;
            case RichTextTag::Style:
                styleFont = reader.GetInt();
                styleColour = ReadRichTextColour(reader);
                break;
            default: break;
        }
    }
    return items;
}

int RichTextWidth(const RichTextItem& item) {
    return std::visit([](const auto& value) { return value.Width; }, item);
}

int RichTextHeight(const RichTextItem& item) {
    return std::visit([](const auto& value) { return value.Height; }, item);
}

void DrawRichText(const RichTextItem& item, int x, int y) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    if (const auto* line = std::get_if<RichTextLine>(&item)) {
        overlay.QueueText(x + 1, y + 1, line->Text, ShadowColour, line->FontSlot);
        overlay.QueueText(x, y, line->Text, line->Colour, line->FontSlot);
    } else if (const auto* image = std::get_if<RichTextImage>(&item)) {
        overlay.QueueSprite(image->Picture, static_cast<float>(x), static_cast<float>(y));
    }
}

}  // namespace w9
