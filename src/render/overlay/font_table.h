// The eleven fonts of the game, named by slot 0..10, loaded from the font file that suits the
// screen width, and the text services built on them: measuring, several lines split at '^',
// shortening with "...", and writing a text into a texture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/math/colour.h"
#include "render/overlay/texture_font.h"

namespace w9 {

class OverlayQueue;
class TextureCache;
class TextureResource;

namespace gfx {
class Device;
}

constexpr int FontSlotCount = 11;

// The package that holds the font files.
inline constexpr std::string_view FontPackageName = "Fonts";

// The font file for a screen width: up to 1152 pixels "Fonts_1024.fnt", up to 1280
// "Fonts_1152.fnt", above that "Fonts_1280.fnt".
std::string_view FontFileForWidth(int screenWidth);

class FontTable {
public:
    FontTable() = default;

    // Reads the eleven glyph cache records of a font file. False, with the reason logged and
    // the table left empty, when the file is short or damaged.
    bool Load(std::span<const std::uint8_t> fontFile, std::string_view fileName,
              gfx::Device& device);
    // Opens the font package in the game folder and loads the file for the screen width.
    bool LoadForScreen(int screenWidth, gfx::Device& device);
    void Free();

    // Null for a slot out of range or not loaded.
    const TextureFont* Font(int slot) const;
    void SetFont(int slot, std::unique_ptr<TextureFont> font);
    bool Loaded() const { return m_Fonts[0] != nullptr; }

    // Pixels of the glyphs of codes 32 and up; 0 for an empty text or a missing font.
    int TextWidth(std::string_view text, int slot) const;
    // The tallest glyph of codes 32 and up.
    int TextHeight(std::string_view text, int slot) const;

    // The source when it fits the width, else its longest start that fits with "..." after it.
    std::string TruncateString(std::string_view source, int slot, int width) const;

private:
    std::array<std::unique_ptr<TextureFont>, FontSlotCount> m_Fonts;
};

// Queues a text whose lines are separated by '^', each line below the previous one by its
// height; answers the queued copy of the last line.
const std::string& QueueTextLines(OverlayQueue& overlay, const FontTable& fonts, int x, int y,
                                  std::string_view text, Argb colour, int slot);

// Writes the glyphs of a text into a texture at (x, y) in its pixels, tinted by the colour and
// clipped to the texture; the target is pinned.
void RenderTextToTexture(TextureCache& cache, const FontTable& fonts, int x, int y,
                         std::string_view text, Argb colour, TextureResource* target, int slot);

// The installed table's services.
int GetTextWidth(std::string_view text, int slot);
int GetTextHeight(std::string_view text, int slot);

}  // namespace w9
