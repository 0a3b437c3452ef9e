// Draws an SVG document into pixels and stores pixels as the picture files the game reads:
// 32-bit TGA with straight alpha (the interface's sprite sheets) and 24-bit BMP.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// the SVG cannot be read.
Pixels RenderSvg(std::string_view svg, int width, int height, const std::string& sourceName);

// Sets up the font machinery that SVG text and the font tool share, once, on the calling thread:
// its first use is not safe to race from several threads.
void PrepareTextRendering();

std::vector<std::uint8_t> EncodeTga(const Pixels& pixels);
std::vector<std::uint8_t> EncodeBmp(const Pixels& pixels);

}  // namespace w9::bake
