#include "platform/media/audio_track.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace w9 {

std::unique_ptr<AudioTrack> AudioTrack::Open(const MediaInput& input, int stream,
                                             std::string& error) {
    std::unique_ptr<AudioTrack> track(new AudioTrack);
    track->m_Codec = input.OpenDecoder(stream, error);
    if (!track->m_Codec) return nullptr;
    track->m_Stream = stream;
    track->m_Frame.reset(av_frame_alloc());
    track->m_SampleRate = track->m_Codec->sample_rate;
    track->m_Channels = track->m_Codec->ch_layout.nb_channels == 1 ? 1 : 2;
    track->m_TimeBase = input.Format()->streams[stream]->time_base;
    if (track->m_SampleRate <= 0 || track->m_Codec->ch_layout.nb_channels <= 0) {
        error = input.Name() + ": the sound has no rate or no channels";
        return nullptr;
    }
    return track;
}

AudioTrack::~AudioTrack() { swr_free(&m_Swr); }

void AudioTrack::Decode(const AVPacket* packet) {
    if (avcodec_send_packet(m_Codec.get(), packet) < 0 && packet)
        return;  // a bad packet is skipped
    Receive();
}

void AudioTrack::Receive() {
    while (avcodec_receive_frame(m_Codec.get(), m_Frame.get()) >= 0) {
        Convert(*m_Frame);
        av_frame_unref(m_Frame.get());
    }
}

void AudioTrack::Convert(const AVFrame& frame) {
    if (frame.nb_samples <= 0) return;
    if (!m_Swr || frame.sample_rate != m_SwrRate || frame.format != m_SwrFormat ||
        frame.ch_layout.nb_channels != m_SwrChannels) {
        swr_free(&m_Swr);
        AVChannelLayout in{}, out{};
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, frame.ch_layout.nb_channels);
        else
            av_channel_layout_copy(&in, &frame.ch_layout);
        av_channel_layout_default(&out, m_Channels);
        int result = swr_alloc_set_opts2(&m_Swr, &out, AV_SAMPLE_FMT_S16, m_SampleRate, &in,
                                         static_cast<AVSampleFormat>(frame.format),
                                         frame.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (result < 0 || swr_init(m_Swr) < 0) {
            swr_free(&m_Swr);
            return;
        }
        m_SwrRate = frame.sample_rate;
        m_SwrFormat = frame.format;
        m_SwrChannels = frame.ch_layout.nb_channels;
    }
    int capacity = swr_get_out_samples(m_Swr, frame.nb_samples);
    if (capacity <= 0) return;
    std::size_t start = m_Pending.size();
    m_Pending.resize(start + static_cast<std::size_t>(capacity * m_Channels));
    auto* out = reinterpret_cast<std::uint8_t*>(m_Pending.data() + start);
    int frames =
        swr_convert(m_Swr, &out, capacity, const_cast<const std::uint8_t**>(frame.extended_data),
                    frame.nb_samples);
    frames = std::max(frames, 0);
    m_Pending.resize(start + static_cast<std::size_t>(frames * m_Channels));

    if (m_SkipUntil >= 0) {
        std::int64_t first = m_SkipUntil;
        if (frame.best_effort_timestamp != AV_NOPTS_VALUE)
            first = av_rescale_q(frame.best_effort_timestamp, m_TimeBase, {1, m_SampleRate});
        std::int64_t drop = std::clamp<std::int64_t>(m_SkipUntil - first, 0, frames);
        m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(start),
                        m_Pending.begin() + static_cast<std::ptrdiff_t>(start + drop * m_Channels));
        if (drop < frames) m_SkipUntil = -1;
    }
}

void AudioTrack::Reset(std::int64_t seekFrame) {
    avcodec_flush_buffers(m_Codec.get());
    if (m_Swr) swr_init(m_Swr);
    m_Pending.clear();
    m_ReadAt = 0;
    m_SkipUntil = seekFrame;
}

std::size_t AudioTrack::PendingFrames() const {
    return (m_Pending.size() - m_ReadAt) / static_cast<std::size_t>(m_Channels);
}

std::size_t AudioTrack::Take(std::span<std::int16_t> samples) {
    std::size_t channels = static_cast<std::size_t>(m_Channels);
    std::size_t frames = std::min(PendingFrames(), samples.size() / channels);
    if (frames == 0) return 0;
    std::memcpy(samples.data(), m_Pending.data() + m_ReadAt,
                frames * channels * sizeof(std::int16_t));
    m_ReadAt += frames * channels;
    if (m_ReadAt == m_Pending.size()) {
        m_Pending.clear();
        m_ReadAt = 0;
    } else if (m_ReadAt > m_Pending.size() / 2) {
        m_Pending.erase(m_Pending.begin(),
                        m_Pending.begin() + static_cast<std::ptrdiff_t>(m_ReadAt));
        m_ReadAt = 0;
    }
    return frames;
}

void AudioTrack::Trim(std::size_t maxFrames) {
    std::size_t pending = PendingFrames();
    if (pending > maxFrames)
        m_ReadAt += (pending - maxFrames) * static_cast<std::size_t>(m_Channels);
}

}  // namespace w9
