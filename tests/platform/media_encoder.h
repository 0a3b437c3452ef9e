// Writes small media files with FFmpeg's encoders, so that the decoding tests make their own
// input: a tone, a clip of solid-coloured frames, or both in one container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace w9::testing {

struct MediaRecipe {
    std::string Container;  // muxer name: "ogg", "mp3", "wav", "avi", ...

    std::string VideoCodec;  // empty for no picture
    int Width = 64;
    int Height = 48;
    int Frames = 0;
    int FrameRate = 10;
    // The colour of each frame, 0xRRGGBB.
    std::function<std::uint32_t(int frame)> Colour;

    std::string AudioCodec;  // empty for no sound
    int SampleRate = 22050;
    int Channels = 1;
    double Seconds = 0.0;
    double ToneHz = 440.0;  // at half of full level
};

// Only sound: seconds of the tone.
MediaRecipe ToneRecipe(std::string container, std::string codec, int sampleRate, int channels,
                       double seconds);

// Empty on success, else what failed.
std::string WriteMedia(const std::filesystem::path& path, const MediaRecipe& recipe);

std::vector<std::byte> ReadBytes(const std::filesystem::path& path);

}  // namespace w9::testing
