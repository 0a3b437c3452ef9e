#include "platform/audio/audio_format.h"

#include <algorithm>
#include <cmath>

namespace w9 {

bool PcmFormat::IsValid() const {
    return (Channels == 1 || Channels == 2) && (BitsPerSample == 8 || BitsPerSample == 16) &&
           SampleRate >= 1 && SampleRate <= 384000;
}

float GainFromHundredthsDb(int hundredthsDb) {
    if (hundredthsDb <= SilentHundredthsDb) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

int HundredthsDbFromGain(float gain) {
    if (!(gain > 0.0f)) return SilentHundredthsDb;
    if (gain >= 1.0f) return 0;
    float value = std::round(2000.0f * std::log10(gain));
    return std::max(SilentHundredthsDb, static_cast<int>(value));
}

std::vector<std::int16_t> ToSigned16(const PcmFormat& format, std::span<const std::byte> data) {
    std::size_t frameBytes = static_cast<std::size_t>(format.BytesPerFrame());
    std::size_t samples = data.size() / frameBytes * static_cast<std::size_t>(format.Channels);
    std::vector<std::int16_t> out(samples);
    if (format.BitsPerSample == 8) {
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = static_cast<std::int16_t>((std::to_integer<int>(data[i]) - 128) * 256);
    } else {
        for (std::size_t i = 0; i < samples; ++i) {
            unsigned low = std::to_integer<unsigned>(data[2 * i]);
            unsigned high = std::to_integer<unsigned>(data[2 * i + 1]);
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
        }
    }
    return out;
}

std::vector<std::int16_t> MixToMono(std::span<const std::int16_t> stereo) {
    std::vector<std::int16_t> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
    return out;
}

}  // namespace w9
