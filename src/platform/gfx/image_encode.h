// Encoding of pictures into files: baseline JPEG from rows of RGB bytes, as screenshots are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace w9::gfx {

// rgb holds width x height pixels of three bytes (red, green, blue), rows from the top without
// padding; quality is 1..100. Null, with the reason in `error`, when the sizes do not match the
// bytes or the coder fails.
std::optional<std::vector<std::uint8_t>> EncodeJpeg(std::span<const std::uint8_t> rgb, int width,
                                                    int height, int quality, std::string& error);

}  // namespace w9::gfx
