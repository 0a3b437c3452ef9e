// The font tool: renders the fonts that a font-pack description names into glyph cache records
// and packs them as the font files of the game, one file for each screen width the description
// serves. The game itself only reads what this writes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/overlay/font_table.h"
#include "render/overlay/glyph_atlas.h"

namespace w9 {

// One font of a description: a face, its size in points and its FontFlag bits.
struct FontLine {
    std::string Face;
    int PointSize = 0;
    std::uint32_t Flags = 0;
};

// The fonts of one font file: the screen width it serves and one font per slot.
struct FontPackBlock {
    int Resolution = 0;
    std::array<FontLine, FontSlotCount> Fonts;
};

// Reads a description: blocks of RESOLUTION and the number, then eleven lines of Font, the
// quoted face, the point size and the flags (a number, BOLD, ITALIC, FRAMED or a sum such as
// BOLD+FRAMED), up to END. Null, with the reason in error, when a block is incomplete.
std::optional<std::vector<FontPackBlock>> ReadFontPackDescription(std::string_view text,
                                                                  std::string_view name,
                                                                  std::string& error);

// Renders one font at 96 pixels per inch; the atlas starts at 256 x 256 and grows until every
// character fits. Null, with the reason in error, when no face can be had.
std::optional<GlyphCacheRecord> BuildGlyphCacheRecord(const FontLine& font, std::string& error);

// Builds "Fonts_<resolution>.fnt" for every block of the description and writes them as the
// package pair at dataFile (".w9p" with its ".w9i"). False, with the reason in error, when a
// font cannot be made or the package cannot be written.
bool BuildFontPacks(std::string_view description, std::string_view descriptionName,
                    const std::filesystem::path& dataFile, std::string& error);

}  // namespace w9
