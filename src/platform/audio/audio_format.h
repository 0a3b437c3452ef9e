// The shape of the PCM samples handed to the audio device, and the conversion between the game's
// volumes (hundredths of a decibel) and linear gain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace w9 {

// Interleaved PCM, left channel first: 8-bit samples are unsigned, 16-bit ones signed
// little-endian.
struct PcmFormat {
    int Channels = 1;
    int SampleRate = 22050;  // frames per second
    int BitsPerSample = 16;

    int BytesPerFrame() const { return Channels * BitsPerSample / 8; }
    // One or two channels of 8 or 16 bits at a rate from 1 Hz to 384 kHz.
    bool IsValid() const;
};

// Volumes in hundredths of a decibel: 0 is full level, this and below is silence.
inline constexpr int SilentHundredthsDb = -10000;

float GainFromHundredthsDb(int hundredthsDb);
int HundredthsDbFromGain(float gain);

// The samples as signed 16-bit values; a partial frame at the end is dropped.
std::vector<std::int16_t> ToSigned16(const PcmFormat& format, std::span<const std::byte> data);

// Each stereo frame becomes the mean of its two samples.
std::vector<std::int16_t> MixToMono(std::span<const std::int16_t> stereo);

}  // namespace w9
