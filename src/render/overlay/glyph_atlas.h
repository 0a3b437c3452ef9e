// The glyph cache record: one font rendered into an atlas of the characters 32..255, stored as
// the cell size of every character and the atlas pixels, each a small code (glyph with its
// intensity, outline, empty). The font tool writes these records and the game reads them back;
// both place the cells by the same rule, so the rectangles always match the pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/math/colour.h"

namespace w9 {

class ByteReader;
class ByteWriter;

constexpr int FirstGlyphCode = 32;
constexpr int GlyphCount = 224;  // codes 32..255

// Stored flag bits of a font.
enum FontFlag : std::uint32_t {
    FontBold = 1,
    FontItalic = 2,
    FontFramed = 4,  // a one-pixel dark outline around every glyph
};

// Stored codes of the atlas pixels.
enum class AtlasCode : std::uint8_t { Glyph = 0, Outline = 1, Empty = 2 };

// A character's cell in the atlas: its extent plus one pixel of margin on every side.
struct GlyphCell {
    int Width = 0;
    int Height = 0;
};

struct CellPosition {
    int X = 0;
    int Y = 0;
};

struct CellLayout {
    std::array<CellPosition, GlyphCount> Positions{};
    int Bottom = 0;  // the lowest row's top plus its height
};

// Rows fill from the left; a cell that would reach the right edge starts a new row one pixel
// below the tallest cell of the row it leaves (that cell's height still counts for that row).
CellLayout LayOutCells(const std::array<GlyphCell, GlyphCount>& cells, int atlasWidth);

// One coded atlas pixel: the code and, for a glyph pixel, its intensity.
struct AtlasPixel {
    AtlasCode Code = AtlasCode::Empty;
    std::uint8_t Intensity = 0;
};

struct GlyphCacheRecord {
    std::uint32_t Flags = 0;
    int Width = 0;   // atlas width in pixels
    int Height = 0;  // atlas height in pixels
    std::array<GlyphCell, GlyphCount> Cells{};
    std::vector<AtlasPixel> Pixels;  // Height rows of Width, from the top
};

// Reads one record at the reader's place and moves past it. Null, with the reader failed and the
// place named, when the record is cut off or holds an unknown code or an impossible size.
std::optional<GlyphCacheRecord> ReadGlyphCacheRecord(ByteReader& reader);
void WriteGlyphCacheRecord(const GlyphCacheRecord& record, ByteWriter& writer);

// The atlas as A8R8G8B8 texels: glyph pixels white with their intensity as alpha, outline pixels
// of a framed font opaque black, the rest transparent. In a framed font a glyph pixel lies on its
// outline, so it is opaque and its intensity mixes white into the black; the edges of outlined
// text stay solid.
std::vector<Argb> DecodeAtlasTexels(const GlyphCacheRecord& record);

// The rectangle of a glyph in atlas texels; a framed glyph includes its outline.
struct GlyphTexels {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
GlyphTexels GlyphTexelRect(const CellPosition& position, const GlyphCell& cell, bool framed);

}  // namespace w9
