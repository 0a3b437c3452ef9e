#include "render/overlay/font_table.h"

#include <cmath>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/files/package_reader.h"
#include "platform/gfx/device.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

int RoundToPixels(float value) { return int(std::floor(value + 0.5f)); }

}  // namespace

std::string_view FontFileForWidth(int screenWidth) {
    if (screenWidth <= 1152) return "Fonts_1024.fnt";
    if (screenWidth <= 1280) return "Fonts_1152.fnt";
    return "Fonts_1280.fnt";
}

bool FontTable::Load(std::span<const std::uint8_t> fontFile, std::string_view fileName,
                     gfx::Device& device) {
    Free();
    ByteReader reader(fontFile, std::string(fileName));
    for (int slot = 0; slot < FontSlotCount; ++slot) {
        auto font = std::make_unique<TextureFont>();
        if (!font->ReadCache(reader, device)) {
            // The fonts read so far stay: text in them still shows.
            LogMessage(LogLevel::Serious, "Font {} is damaged: {}", slot, reader.Error().Text());
            return false;
        }
        m_Fonts[slot] = std::move(font);
    }
    return true;
}

bool FontTable::LoadForScreen(int screenWidth, gfx::Device& device) {
    std::string_view fileName = FontFileForWidth(screenWidth);
    PackageReader package = PackageReader::OpenGame(FontPackageName);
    if (!package.IsOpen()) {
        LogMessage(LogLevel::Serious, "The font package \"{}\" cannot be opened", FontPackageName);
        return false;
    }
    std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry(fileName);
    if (!bytes) {
        LogMessage(LogLevel::Serious, "The font package has no readable \"{}\"", fileName);
        return false;
    }
    return Load(*bytes, fileName, device);
}

void FontTable::Free() {
    for (auto& font : m_Fonts) font.reset();
}

const TextureFont* FontTable::Font(int slot) const {
    if (slot < 0 || slot >= FontSlotCount) return nullptr;
    return m_Fonts[slot].get();
}

void FontTable::SetFont(int slot, std::unique_ptr<TextureFont> font) {
    if (slot >= 0 && slot < FontSlotCount) m_Fonts[slot] = std::move(font);
}

int FontTable::TextWidth(std::string_view text, int slot) const {
    const TextureFont* font = Font(slot);
    if (!font) return 0;
    float width = 0;
    for (char c : text) {
        auto code = static_cast<std::uint8_t>(c);
        if (code >= FirstGlyphCode) width += font->Glyph(code).Width;
    }
    return RoundToPixels(width);
}

int FontTable::TextHeight(std::string_view text, int slot) const {
    const TextureFont* font = Font(slot);
    if (!font) return 0;
    float height = 0;
    for (char c : text) {
        auto code = static_cast<std::uint8_t>(c);
        if (code >= FirstGlyphCode) height = std::max(height, font->Glyph(code).Height);
    }
    return RoundToPixels(height);
}

std::string FontTable::TruncateString(std::string_view source, int slot, int width) const {
    if (TextWidth(source, slot) <= width) return std::string(source);
    int dots = TextWidth("...", slot);
    std::string shortened;
    for (char c : source) {
        if (dots + TextWidth(shortened, slot) >= width) break;
        shortened.push_back(c);
    }
    if (!shortened.empty()) shortened.pop_back();
    return shortened + "...";
}

const std::string& QueueTextLines(OverlayQueue& overlay, const FontTable& fonts, int x, int y,
                                  std::string_view text, Argb colour, int slot) {
    std::size_t caret;
    while ((caret = text.find('^')) != std::string_view::npos) {
        std::string_view line = text.substr(0, caret);
        overlay.QueueText(x, y, line, colour, slot);
        y += fonts.TextHeight(line, slot);
        text.remove_prefix(caret + 1);
    }
    return overlay.QueueText(x, y, text, colour, slot);
}

void RenderTextToTexture(TextureCache& cache, const FontTable& fonts, int x, int y,
                         std::string_view text, Argb colour, TextureResource* target, int slot) {
    const TextureFont* font = fonts.Font(slot);
    if (!target) return;
    target->Pinned = true;
    gfx::TextureId targetTexture = cache.TextureOf(target);
    if (!font || !targetTexture) return;

    gfx::Device& device = cache.Device();
    gfx::PixelView<const gfx::Color> atlas = device.Pixels(font->Texture());
    std::optional<gfx::TextureInfo> info = device.Info(targetTexture);
    if (!atlas || !info) return;

    float alpha = AlphaOf(colour), red = RedOf(colour), green = GreenOf(colour),
          blue = BlueOf(colour);
    int penX = x;
    for (char c : text) {
        auto code = static_cast<std::uint8_t>(c);
        if (code < FirstGlyphCode) continue;
        const GlyphRect& glyph = font->Glyph(code);
        int sx0 = int(glyph.Left * float(font->AtlasWidth()));
        int sy0 = int(glyph.Top * float(font->AtlasHeight()));
        int sx1 = int(glyph.Right * float(font->AtlasWidth()));
        int sy1 = int(glyph.Bottom * float(font->AtlasHeight()));
        int width = sx1 - sx0, height = sy1 - sy0;

        // The glyph's rectangle at the pen, cut to both textures.
        int glyphX = penX;
        penX += width;
        gfx::Rect dest{std::max(glyphX, 0), std::max(y, 0),
                       std::min({glyphX + width, info->Width, glyphX + atlas.Width - sx0}),
                       std::min({y + height, info->Height, y + atlas.Height - sy0})};
        if (dest.Empty() || sx0 < 0 || sy0 < 0) continue;

        gfx::PixelView<gfx::Color> out = device.EditPixels(targetTexture, 0, dest);
        if (!out) return;
        for (int ty = dest.Top; ty < dest.Bottom; ++ty) {
            for (int tx = dest.Left; tx < dest.Right; ++tx) {
                gfx::Color texel = atlas.At(sx0 + tx - glyphX, sy0 + ty - y);
                if (AlphaOf(texel) == 0) continue;
                float a = AlphaOf(texel) / 255.0f;
                float b = BlueOf(texel) / 255.0f;
                out.At(tx, ty) = MakeArgb(std::uint8_t(a * alpha), std::uint8_t(b * red),
                                          std::uint8_t(b * green), std::uint8_t(b * blue));
            }
        }
    }
}

int GetTextWidth(std::string_view text, int slot) {
    const FontTable* fonts = Installed<FontTable>::Find();
    return fonts ? fonts->TextWidth(text, slot) : 0;
}

int GetTextHeight(std::string_view text, int slot) {
    const FontTable* fonts = Installed<FontTable>::Find();
    return fonts ? fonts->TextHeight(text, slot) : 0;
}

}  // namespace w9
