// Writes screenshots and save-game pictures as baseline JPEG files.
#pragma once

#include <cstdint>
#include <span>

#include "core/files/game_path.h"

namespace w9 {

// rgb holds width x height pixels of three bytes (red, green, blue), rows from the top without
// padding. The file in the game folder is replaced whole or left as it was; false, with the
// reason logged, when the picture cannot be coded or the file cannot be written.
bool WriteJpegFile(std::span<const std::uint8_t> rgb, int width, int height, int quality,
                   const GamePath& file);

}  // namespace w9
