// Draws an SVG document into pixels and stores pixels as the picture files the game reads:
// 32-bit TGA with straight alpha (the interface's sprite sheets) and 24-bit BMP.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GError GError;  // the SVG reader's fault record

namespace w9::bake {

// Straight (not premultiplied) A8R8G8B8, rows from the top.
struct Pixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Argb;

    Pixels() = default;
    Pixels(int width, int height)
        : Width(width), Height(height), Argb(std::size_t(width) * height, 0) {}
    // Copies another picture in with its top-left at (x, y).
    void Paste(const Pixels& other, int x, int y);
};

// Renders the document fitted to width x height pixels; a SourceError names the source when
// the SVG cannot be read, and the line too when the document is the source's own text.
Pixels RenderSvg(std::string_view svg, int width, int height, const std::string& sourceName,
                 bool linesOfSource = true);

// Throws the reader's fault (freeing it) as a SourceError at the line given, or with line -1 at
// the line its message names ("... on line 2 column 4 ..."), so that the author is sent there.
[[noreturn]] void ThrowSvgFault(GError* error, std::string_view fallback, const std::string& source,
                                int line = -1);

// Text made safe to stand inside an SVG element or attribute.
std::string EscapeXml(std::string_view text);

// Sets up the font machinery that SVG text and the font tool share, once, on the calling thread:
// its first use is not safe to race from several threads.
void PrepareTextRendering();

std::vector<std::uint8_t> EncodeTga(const Pixels& pixels);
std::vector<std::uint8_t> EncodeBmp(const Pixels& pixels);

}  // namespace w9::bake
