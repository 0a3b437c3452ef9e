#include "render/textures/jpeg_writer.h"

#include <string>

#include "core/base/log.h"
#include "core/files/file_io.h"
#include "platform/gfx/image_encode.h"

namespace w9 {

bool WriteJpegFile(std::span<const std::uint8_t> rgb, int width, int height, int quality,
                   const GamePath& file) {
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes =
        gfx::EncodeJpeg(rgb, width, height, quality, error);
    if (!bytes) {
        LogMessage(LogLevel::Serious, "The picture {} cannot be coded: {}", file.Text(), error);
        return false;
    }
    if (std::optional<FileError> failed = WriteGameFile(file, *bytes)) {
        LogMessage(LogLevel::Serious, "The picture cannot be written: {}", failed->Text());
        return false;
    }
    return true;
}

}  // namespace w9
