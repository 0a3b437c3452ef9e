#include "app/bmp_file.h"

#include "core/base/log.h"
#include "core/files/byte_writer.h"
#include "core/files/file_io.h"

namespace w9 {

namespace {
constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
}  // namespace

bool WriteBmp(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    auto rowBytes = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
    std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.U32(FileHeaderSize + InfoHeaderSize + imageBytes);
    out.U32(0);
    out.U32(FileHeaderSize + InfoHeaderSize);
    out.U32(InfoHeaderSize);
    out.I32(width);
    out.I32(height);  // positive: rows bottom to top
    out.U16(1);
    out.U16(24);
    out.U32(0);  // no compression
    out.U32(imageBytes);
    out.I32(2835);  // 72 dots per inch
    out.I32(2835);
    out.U32(0);
    out.U32(0);
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            out.U8(static_cast<std::uint8_t>(row[x]));
            out.U8(static_cast<std::uint8_t>(row[x] >> 8));
            out.U8(static_cast<std::uint8_t>(row[x] >> 16));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad) {
            out.U8(0);
        }
    }
    if (auto error = WriteFileReplacing(path, out.Data())) {
        LogMessage(LogLevel::Serious, "The picture was not written: {}", error->Text());
        return false;
    }
    return true;
}

}  // namespace w9
