#include "audio/wave_file.h"

#include <cstring>
#include <string_view>

namespace w9 {

namespace {

std::uint32_t ReadU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

bool IsId(const std::uint8_t* at, std::string_view id) {
    return std::memcmp(at, id.data(), 4) == 0;
}

struct Chunk {
    std::size_t Offset = 0;  // of the chunk's data
    std::size_t Size = 0;    // cut to the bytes present
};

// The first chunk of that id from the offset on, searching the chunks of one level.
std::optional<Chunk> FindChunk(std::span<const std::uint8_t> bytes, std::size_t from,
                               std::size_t end, std::string_view id) {
    std::size_t at = from;
    while (at + 8 <= end) {
        std::size_t size = ReadU32(bytes.data() + at + 4);
        std::size_t data = at + 8;
        std::size_t present = std::min(size, end - data);
        if (IsId(bytes.data() + at, id)) return Chunk{data, present};
        if (present < size) return std::nullopt;
        at = data + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

float WaveFile::Length() const {
    if (AverageBytesPerSecond <= 0) return 0.0f;
    return static_cast<float>(Samples.size()) / static_cast<float>(AverageBytesPerSecond);
}

std::optional<WaveFile> ReadWave(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !IsId(bytes.data(), "RIFF") || !IsId(bytes.data() + 8, "WAVE")) {
        return std::nullopt;
    }
    std::size_t end =
        std::min<std::size_t>(bytes.size(), 8 + std::size_t{ReadU32(bytes.data() + 4)});
    std::optional<Chunk> fmt = FindChunk(bytes, 12, end, "fmt ");
    if (!fmt || fmt->Size < 16) return std::nullopt;

    const std::uint8_t* f = bytes.data() + fmt->Offset;
    WaveFile wave;
    wave.FormatTag = ReadU16(f);
    wave.Format.Channels = ReadU16(f + 2);
    wave.Format.SampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(f + 4), 1u << 30));
    wave.AverageBytesPerSecond =
        static_cast<int>(std::min<std::uint32_t>(ReadU32(f + 8), 1u << 30));
    wave.BlockAlign = ReadU16(f + 12);
    wave.Format.BitsPerSample = ReadU16(f + 14);
    if (wave.FormatTag != PcmFormatTag) {
        if (fmt->Size < 18) return std::nullopt;
        std::size_t extra = ReadU16(f + 16);
        if (fmt->Size < 18 + extra) return std::nullopt;
        const auto* first = reinterpret_cast<const std::byte*>(f + 18);
        wave.ExtraFormat.assign(first, first + extra);
    }

    std::optional<Chunk> data = FindChunk(bytes, 12, end, "data");
    if (!data) return std::nullopt;
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data() + data->Offset);
    wave.Samples.assign(first, first + data->Size);
    return wave;
}

}  // namespace w9
