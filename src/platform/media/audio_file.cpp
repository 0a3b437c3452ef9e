#include "platform/media/audio_file.h"

#include <algorithm>

#include "platform/media/audio_track.h"
#include "platform/media/ffmpeg_input.h"

namespace w9 {
namespace {

class AudioFileSource final : public PcmSource {
public:
    AudioFileSource(std::unique_ptr<MediaInput> input, std::unique_ptr<AudioTrack> track)
        : m_Input(std::move(input)),
          m_Track(std::move(track)),
          m_Duration(m_Input->Duration(m_Track->Stream())),
          m_Packet(av_packet_alloc()) {}

    int Channels() const override { return m_Track->Channels(); }
    int SampleRate() const override { return m_Track->SampleRate(); }
    double Duration() const override { return m_Duration; }

    std::size_t Read(std::span<std::int16_t> samples) override {
        std::size_t channels = static_cast<std::size_t>(Channels());
        std::size_t wanted = samples.size() / channels;
        std::size_t written = 0;
        while (written < wanted) {
            written += m_Track->Take(samples.subspan(written * channels));
            if (written == wanted || m_Drained) break;
            DecodeMore();
        }
        return written;
    }

    bool Seek(double seconds) override {
        seconds = std::max(seconds, 0.0);
        if (m_Duration > 0.0) seconds = std::min(seconds, m_Duration);
        AVStream* stream = m_Input->Format()->streams[m_Track->Stream()];
        auto target = static_cast<std::int64_t>(seconds / av_q2d(stream->time_base));
        if (stream->start_time != AV_NOPTS_VALUE) target += stream->start_time;
        if (av_seek_frame(m_Input->Format(), m_Track->Stream(), target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        m_Track->Reset(static_cast<std::int64_t>(seconds * SampleRate()));
        m_Drained = false;
        return true;
    }

private:
    // Reads packets until one of the sound's is decoded, or drains the decoder at the end.
    void DecodeMore() {
        while (true) {
            int result = av_read_frame(m_Input->Format(), m_Packet.get());
            if (result < 0) {
                m_Track->Decode(nullptr);
                m_Drained = true;
                return;
            }
            bool ours = m_Packet->stream_index == m_Track->Stream();
            if (ours) m_Track->Decode(m_Packet.get());
            av_packet_unref(m_Packet.get());
            if (ours) return;
        }
    }

    std::unique_ptr<MediaInput> m_Input;
    std::unique_ptr<AudioTrack> m_Track;
    double m_Duration;
    PacketPtr m_Packet;
    bool m_Drained = false;
};

AudioFileResult FromInput(std::unique_ptr<MediaInput> input, std::string error) {
    if (!input) return {nullptr, std::move(error)};
    int stream = input->FindStream(AVMEDIA_TYPE_AUDIO);
    if (stream < 0) return {nullptr, input->Name() + ": holds no sound"};
    std::unique_ptr<AudioTrack> track = AudioTrack::Open(*input, stream, error);
    if (!track) return {nullptr, std::move(error)};
    return {std::make_unique<AudioFileSource>(std::move(input), std::move(track)), {}};
}

}  // namespace

AudioFileResult OpenAudioFile(const std::filesystem::path& path) {
    std::string error;
    std::unique_ptr<MediaInput> input = MediaInput::OpenFile(path, error);
    return FromInput(std::move(input), std::move(error));
}

AudioFileResult OpenAudioMemory(std::vector<std::byte> bytes, const std::string& name) {
    std::string error;
    std::unique_ptr<MediaInput> input = MediaInput::OpenMemory(std::move(bytes), name, error);
    return FromInput(std::move(input), std::move(error));
}

}  // namespace w9
