// A source of decoded 16-bit PCM that an audio stream plays from: a music file, or the sound track
// of a video.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace w9 {

class PcmSource {
public:
    virtual ~PcmSource() = default;

    virtual int Channels() const = 0;  // 1 or 2
    virtual int SampleRate() const = 0;
    // Seconds; 0 when the source cannot tell.
    virtual double Duration() const = 0;

    // Fills whole interleaved frames of signed 16-bit samples and returns how many it wrote;
    // fewer than asked only at the end of the source.
    virtual std::size_t Read(std::span<std::int16_t> samples) = 0;
    // The next read starts at that time (clamped to the source). False when the source cannot
    // seek; it then stays where it was.
    virtual bool Seek(double seconds) = 0;
};

}  // namespace w9
