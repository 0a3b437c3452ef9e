// Neutral bodies of what the graphics layer does not do yet.
#include "platform/gfx/backend.h"
#include "platform/gfx/image.h"

namespace w9::gfx {

std::unique_ptr<Backend> MakeGlBackend(SDL_Window*, bool) { return nullptr; }

ImageFormat DetectImageFormat(std::span<const std::byte>, std::string_view) {
    return ImageFormat::Unknown;
}

std::optional<Image> DecodeImage(std::span<const std::byte>, std::string_view name,
                                 std::string& error) {
    error = std::string(name) + ": pictures cannot be read yet.";
    return std::nullopt;
}

void ApplyColorKey(Image&, Color) {}

Image ResizeImage(const Image& image, int, int) { return image; }

Image HalveImage(const Image& image) { return image; }

}  // namespace w9::gfx
