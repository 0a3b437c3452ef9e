// Decodes the packets of one audio stream into interleaved signed 16-bit samples, in one or two
// channels (more are mixed down to two) at the stream's own rate, kept until they are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/media/ffmpeg_input.h"

struct SwrContext;

namespace w9 {

class AudioTrack {
public:
    // Null, with the reason in error, when the stream cannot be decoded.
    static std::unique_ptr<AudioTrack> Open(const MediaInput& input, int stream,
                                            std::string& error);
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    int Stream() const { return m_Stream; }
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }

    // Decodes one packet of the stream; null drains the decoder at the end of the stream.
    void Decode(const AVPacket* packet);
    // Forgets the decoder's state and what is kept, after a seek to that frame: samples decoded
    // before it are dropped.
    void Reset(std::int64_t seekFrame);

    // Frames kept and not yet taken.
    std::size_t PendingFrames() const;
    // Moves whole frames into the samples; returns how many.
    std::size_t Take(std::span<std::int16_t> samples);
    // Drops the oldest frames so that at most that many are kept.
    void Trim(std::size_t maxFrames);

private:
    AudioTrack() = default;
    void Receive();
    void Convert(const AVFrame& frame);

    int m_Stream = -1;
    CodecContextPtr m_Codec;
    FramePtr m_Frame;
    SwrContext* m_Swr = nullptr;
    int m_SwrRate = 0;
    int m_SwrFormat = -1;
    int m_SwrChannels = 0;
    int m_Channels = 0;
    int m_SampleRate = 0;
    AVRational m_TimeBase{0, 1};
    std::int64_t m_SkipUntil = -1;  // frame; -1 when not seeking
    std::vector<std::int16_t> m_Pending;
    std::size_t m_ReadAt = 0;  // samples of m_Pending already taken
};

}  // namespace w9
