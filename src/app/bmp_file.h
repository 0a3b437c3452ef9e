// Pictures written as 24-bit BMP files: screenshots for the player and for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace w9 {

// Writes the A8R8G8B8 pixels (rows top to bottom) beside the file and renames it into place;
// every row is padded to a multiple of 4 bytes, as the format asks. Answers whether it was
// written.
bool WriteBmp(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint32_t> pixels);

}  // namespace w9
