// Reading RIFF WAVE sounds: the format of the "fmt " chunk and the samples of the "data" chunk,
// from a file's bytes held in memory (a disk file or a package entry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/audio_format.h"

namespace w9 {

inline constexpr int PcmFormatTag = 1;

struct WaveFile {
    int FormatTag = PcmFormatTag;
    PcmFormat Format;
    int AverageBytesPerSecond = 0;
    int BlockAlign = 0;
    // The bytes behind the format record of a format other than PCM.
    std::vector<std::byte> ExtraFormat;
    std::vector<std::byte> Samples;

    // PCM of 8 or 16 bits, one or two channels, that the sound device can play.
    bool IsPlayable() const { return FormatTag == PcmFormatTag && Format.IsValid(); }
    // Seconds of sound; 0 without a byte rate.
    float Length() const;
};

// Null when the bytes are no RIFF WAVE, the "fmt " chunk is shorter than 16 bytes or cut off,
// or there is no "data" chunk. A "data" chunk longer than the bytes present is cut to them.
std::optional<WaveFile> ReadWave(std::span<const std::uint8_t> bytes);

}  // namespace w9
