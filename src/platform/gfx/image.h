// Decoding of the picture files the game reads (BMP, TGA, JPEG, PNG) into A8R8G8B8 images,
// and the small operations done on them before they become textures: colour key and resizing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/types.h"

namespace w9::gfx {

// Rows top to bottom, pixels left to right.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<Color> Pixels;

    Image() = default;
    Image(int width, int height, Color fill = 0)
        : Width(width), Height(height), Pixels(std::size_t(width) * height, fill) {}

    Color& At(int x, int y) { return Pixels[std::size_t(y) * Width + x]; }
    Color At(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
    bool Empty() const { return Pixels.empty(); }
};

enum class ImageFormat : std::uint8_t { Unknown, Bmp, Tga, Jpeg, Png };

// From the content's signature; TGA has none, so a name ending in ".tga" decides it.
ImageFormat DetectImageFormat(std::span<const std::byte> bytes, std::string_view name);

// Decodes a picture file. On failure gives nothing and sets `error` to a sentence naming `name`.
std::optional<Image> DecodeImage(std::span<const std::byte> bytes, std::string_view name,
                                 std::string& error);

// Pixels of exactly the colour `key` (alpha included) become transparent black. 0 is no key.
void ApplyColorKey(Image& image, Color key);

// Resamples to the given size with a box filter when shrinking and bilinear when growing.
Image ResizeImage(const Image& image, int width, int height);

// The next level of a mip chain: half the size (at least 1), each pixel the mean of up to four.
Image HalveImage(const Image& image);

}  // namespace w9::gfx
