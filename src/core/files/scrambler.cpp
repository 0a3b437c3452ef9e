#include "core/files/scrambler.h"

#include "core/files/file_io.h"

namespace w9 {

std::uint32_t ScrambleBuffer(std::span<std::uint8_t> bytes, std::uint32_t key) {
    std::uint32_t a = key >> 16;
    std::uint32_t d = key & 0xFFFF;
    for (std::uint8_t& byte : bytes) {
        std::uint32_t product = a * d;
        std::uint32_t x = (((product & 0xFFFF) - ScrambleStep) & 0xFFFF) ^ (product >> 16);
        std::uint8_t in = byte;
        std::uint8_t out = static_cast<std::uint8_t>(in ^ (x & 0xFF));
        byte = out;
        std::uint32_t high = x & 0xFF00;
        a = high | in;
        d = high | out;
    }
    return a << 16 | d;
}

std::optional<FileError> ScrambleFile(const std::filesystem::path& file) {
    FileError error;
    auto bytes = ReadFileBytes(file, &error);
    if (!bytes) return error;
    ScrambleBuffer(*bytes, DataFileKey);
    return WriteFileReplacing(file, *bytes);
}

}  // namespace w9
