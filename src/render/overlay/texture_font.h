// A font of the game: one glyph atlas texture holding the characters 32..255, with each
// character's rectangle. Fonts come from glyph cache records made by the font tool; text is
// drawn as pixel-exact quads, appended to the overlay's vertex runs so that many texts of one
// font reach the device as one draw.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/colour.h"
#include "platform/gfx/handles.h"
#include "render/overlay/glyph_atlas.h"

namespace w9 {

class ByteReader;

namespace gfx {
class Device;
}

// A corner of a text quad: pre-transformed position, colour, atlas coordinates.
struct TextVertex {
    float X, Y, Z, Rhw;
    Argb Colour;
    float U, V;
};

// A glyph's rectangle in atlas coordinates (0..1) and in atlas texels, and its size on screen
// in pixels.
struct GlyphRect {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    GlyphTexels Texels;
    float Width = 0;
    float Height = 0;
};

class TextureFont {
public:
    TextureFont() = default;
    TextureFont(std::string faceName, int pointSize, std::uint32_t flags);
    ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    // Reads one glyph cache record at the reader and makes the atlas texture. False, with the
    // reader failed at the bad place, when the record is damaged.
    bool ReadCache(ByteReader& reader, gfx::Device& device);
    // Builds the font from a record already read (the font tool and tests use it).
    void SetAtlas(const GlyphCacheRecord& record, gfx::Device& device);
    void ReleaseTexture();

    // Appends the quads of a text whose first glyph's top-left is (x, y): a line feed goes back
    // to x one line lower, other control characters are skipped, a space only moves the pen.
    void AppendText(std::vector<TextVertex>& out, float x, float y, Argb colour,
                    std::string_view text) const;

    const GlyphRect& Glyph(std::uint8_t code) const { return m_Glyphs[GlyphIndex(code)]; }
    // A line's height: the height of the space glyph.
    float LineHeight() const { return m_Glyphs[0].Height; }

    const std::string& FaceName() const { return m_FaceName; }
    int PointSize() const { return m_PointSize; }
    std::uint32_t Flags() const { return m_Flags; }
    float Scale() const { return m_Scale; }
    gfx::TextureId Texture() const { return m_Texture; }
    int AtlasWidth() const { return m_AtlasWidth; }
    int AtlasHeight() const { return m_AtlasHeight; }

private:
    static int GlyphIndex(std::uint8_t code) { return code < FirstGlyphCode ? 0 : code - 32; }

    std::string m_FaceName;
    int m_PointSize = 0;
    std::uint32_t m_Flags = 0;
    float m_Scale = 1;
    gfx::Device* m_Device = nullptr;
    gfx::TextureId m_Texture;
    int m_AtlasWidth = 0;
    int m_AtlasHeight = 0;
    std::array<GlyphRect, GlyphCount> m_Glyphs{};
};

}  // namespace w9
