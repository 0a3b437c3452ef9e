// Renders the characters of a font face to alpha bitmaps, for building glyph atlases. A face is
// asked for by family name (the names the font descriptions use are mapped to installed fonts of
// the same look), height in pixels, weight and slant.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

struct FontRequest {
    std::string Family;
    int PixelHeight = 16;  // the em height: the height of the characters without line spacing
    bool Bold = false;
    bool Italic = false;
};

struct GlyphBitmap {
    int Width = 0;
    int Height = 0;
    int Left = 0;     // from the pen to the bitmap's left column
    int Top = 0;      // from the top of the line (ascent above the baseline) to the first row
    int Advance = 0;  // how far the pen moves, whole pixels
    std::vector<std::uint8_t> Alpha;  // Width x Height, rows from the top
};

struct TextExtent {
    int Width = 0;   // the sum of the advances
    int Height = 0;  // ascent + descent of the face
};

class FontFace {
public:
    // Null, with the reason in `error`, when no font file can be found or read.
    static std::unique_ptr<FontFace> Open(const FontRequest& request, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // One Windows-1251 character; a character the face lacks renders its missing-glyph box.
    GlyphBitmap Render(std::uint8_t code) const;
    TextExtent Measure(std::string_view text) const;

    int Ascent() const;
    int Descent() const;
    // The file that was found, for messages.
    const std::string& FileName() const;

    struct Impl;

private:
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

// The installed family used for a family name of the font descriptions.
std::string InstalledFamilyFor(std::string_view family);

}  // namespace w9
