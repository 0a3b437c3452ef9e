#include "platform/media/video_decoder.h"

extern "C" {
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/media/audio_track.h"
#include "platform/media/ffmpeg_input.h"

namespace w9 {
namespace {

// Sound decoded ahead of what is heard is kept up to this long; beyond it the oldest is dropped
// (the silent device never asks for it).
constexpr double MaxSoundAhead = 10.0;

// 0xAARRGGBB words in memory order.
constexpr AVPixelFormat WordFormat =
    std::endian::native == std::endian::little ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;

// The container and its decoders, shared by the decoder and the source of its sound, either of
// which may go first. The sound may be read on the audio device's own thread, so both take the
// lock to use it.
struct VideoDemux {
    std::mutex Lock;
    std::unique_ptr<MediaInput> Input;
    int VideoStream = -1;
    CodecContextPtr Video;
    std::unique_ptr<AudioTrack> Sound;
    bool SoundTaken = false;
    std::deque<PacketPtr> VideoPackets;  // read while looking for sound
    PacketPtr Packet{av_packet_alloc()};
    bool AtEnd = false;
    bool SoundDrained = false;
    bool VideoDrained = false;
    bool Closed = false;

    // Reads one packet of the container: picture goes to the queue, sound to its decoder when
    // someone listens. False at the end.
    bool ReadPacket() {
        if (AtEnd || Closed) return false;
        if (av_read_frame(Input->Format(), Packet.get()) < 0) {
            AtEnd = true;
            return false;
        }
        if (Packet->stream_index == VideoStream) {
            VideoPackets.emplace_back(av_packet_clone(Packet.get()));
        } else if (Sound && SoundTaken && Packet->stream_index == Sound->Stream()) {
            Sound->Decode(Packet.get());
            Sound->Trim(static_cast<std::size_t>(MaxSoundAhead * Sound->SampleRate()));
        }
        av_packet_unref(Packet.get());
        return true;
    }

    // The next decoded picture; false when there is none left.
    bool ReceivePicture(AVFrame* frame) {
        while (true) {
            int result = avcodec_receive_frame(Video.get(), frame);
            if (result >= 0) return true;
            if (result != AVERROR(EAGAIN) || Closed) return false;
            if (!VideoPackets.empty()) {
                avcodec_send_packet(Video.get(),
                                    VideoPackets.front().get());  // bad ones are skipped
                VideoPackets.pop_front();
            } else if (!ReadPacket()) {
                if (VideoDrained) return false;
                avcodec_send_packet(Video.get(), nullptr);
                VideoDrained = true;
            }
        }
    }
};

class VideoSound final : public PcmSource {
public:
    explicit VideoSound(std::shared_ptr<VideoDemux> demux)
        : m_Demux(std::move(demux)),
          m_Channels(m_Demux->Sound->Channels()),
          m_SampleRate(m_Demux->Sound->SampleRate()),
          m_Duration(m_Demux->Input->Duration(m_Demux->Sound->Stream())) {}

    int Channels() const override { return m_Channels; }
    int SampleRate() const override { return m_SampleRate; }
    double Duration() const override { return m_Duration; }

    std::size_t Read(std::span<std::int16_t> samples) override {
        VideoDemux& demux = *m_Demux;
        std::lock_guard<std::mutex> lock(demux.Lock);
        if (demux.Closed) return 0;
        std::size_t wanted = samples.size() / static_cast<std::size_t>(m_Channels);
        while (demux.Sound->PendingFrames() < wanted && demux.ReadPacket()) {
        }
        if (demux.AtEnd && !demux.SoundDrained) {
            demux.Sound->Decode(nullptr);
            demux.SoundDrained = true;
        }
        return demux.Sound->Take(samples);
    }

    // The sound follows the picture; it cannot be moved on its own.
    bool Seek(double) override { return false; }

private:
    std::shared_ptr<VideoDemux> m_Demux;
    int m_Channels;
    int m_SampleRate;
    double m_Duration;
};

struct AvFree {
    void operator()(std::uint8_t* memory) const { av_free(memory); }
};

// The old full-range formats of JPEG-like codecs as their plain twins, and whether they were one.
std::pair<AVPixelFormat, bool> PlainFormat(AVPixelFormat format) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P: return {AV_PIX_FMT_YUV420P, true};
        case AV_PIX_FMT_YUVJ422P: return {AV_PIX_FMT_YUV422P, true};
        case AV_PIX_FMT_YUVJ444P: return {AV_PIX_FMT_YUV444P, true};
        case AV_PIX_FMT_YUVJ440P: return {AV_PIX_FMT_YUV440P, true};
        case AV_PIX_FMT_YUVJ411P: return {AV_PIX_FMT_YUV411P, true};
        default: return {format, false};
    }
}

void SetRange(SwsContext* scaler, bool fullRange) {
    int* inverse = nullptr;
    int* table = nullptr;
    int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(scaler, &inverse, &sourceRange, &table, &destinationRange,
                                 &brightness, &contrast, &saturation) < 0)
        return;
    if (sourceRange == int(fullRange)) return;
    sws_setColorspaceDetails(scaler, inverse, int(fullRange), table, 1, brightness, contrast,
                             saturation);
}

}  // namespace

struct VideoDecoder::Impl {
    std::shared_ptr<VideoDemux> Demux;
    std::string Error;
    int Width = 0;
    int Height = 0;
    double FrameRate = 0.0;
    std::int64_t FrameCount = 0;
    std::int64_t FrameNumber = 0;
    double Clock = 0.0;
    FramePtr Next{av_frame_alloc()};
    bool HasNext = false;
    SwsContext* Scaler = nullptr;
    // The scaler writes whole blocks, past the end of a row, into an aligned picture with padded
    // rows; the frame is copied out of it.
    std::unique_ptr<std::uint8_t, AvFree> Scaled;
    int ScaledStride = 0;
    std::vector<std::uint32_t> Pixels;

    ~Impl() { sws_freeContext(Scaler); }

    bool Start(std::unique_ptr<MediaInput> input);
    void Convert(const AVFrame& frame);
};

bool VideoDecoder::Impl::Start(std::unique_ptr<MediaInput> input) {
    auto demux = std::make_shared<VideoDemux>();
    demux->VideoStream = input->FindStream(AVMEDIA_TYPE_VIDEO);
    if (demux->VideoStream < 0) {
        Error = input->Name() + ": holds no video";
        return false;
    }
    demux->Video = input->OpenDecoder(demux->VideoStream, Error);
    if (!demux->Video) return false;
    AVStream* stream = input->Format()->streams[demux->VideoStream];
    Width = stream->codecpar->width;
    Height = stream->codecpar->height;
    if (Width <= 0 || Height <= 0) {
        Error = input->Name() + ": the video has no size";
        return false;
    }
    FrameRate = av_q2d(av_guess_frame_rate(input->Format(), stream, nullptr));
    if (!(FrameRate > 0.0)) FrameRate = 25.0;
    FrameCount = stream->nb_frames > 0
                     ? stream->nb_frames
                     : std::llround(input->Duration(demux->VideoStream) * FrameRate);
    int soundStream = input->FindStream(AVMEDIA_TYPE_AUDIO);
    if (soundStream >= 0) {
        std::string soundError;  // a video whose sound cannot be decoded plays without it
        demux->Sound = AudioTrack::Open(*input, soundStream, soundError);
    }
    demux->Input = std::move(input);
    Demux = std::move(demux);
    HasNext = Demux->ReceivePicture(Next.get());
    if (!HasNext) {
        Error = Demux->Input->Name() + ": no picture could be decoded";
        Demux.reset();
        return false;
    }
    Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
    ScaledStride = (Width * 4 + 63) / 64 * 64;
    Scaled.reset(static_cast<std::uint8_t*>(
        av_mallocz(static_cast<std::size_t>(ScaledStride) * static_cast<std::size_t>(Height + 2))));
    return true;
}

void VideoDecoder::Impl::Convert(const AVFrame& frame) {
    auto [format, fullRange] = PlainFormat(static_cast<AVPixelFormat>(frame.format));
    fullRange = fullRange || frame.color_range == AVCOL_RANGE_JPEG;
    Scaler = sws_getCachedContext(Scaler, frame.width, frame.height, format, Width, Height,
                                  WordFormat, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!Scaler || !Scaled) return;  // the frame before stays
    SetRange(Scaler, fullRange);
    std::uint8_t* planes[4] = {Scaled.get(), nullptr, nullptr, nullptr};
    int strides[4] = {ScaledStride, 0, 0, 0};
    sws_scale(Scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    auto rowBytes = static_cast<std::size_t>(Width) * 4;
    for (int y = 0; y < Height; ++y)
        std::memcpy(
            Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width),
            Scaled.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(ScaledStride),
            rowBytes);
}

VideoDecoder::VideoDecoder() : m_Impl(std::make_unique<Impl>()) {}

VideoDecoder::~VideoDecoder() { Close(); }

bool VideoDecoder::Open(const std::filesystem::path& path) {
    Close();
    std::unique_ptr<MediaInput> input = MediaInput::OpenFile(path, m_Impl->Error);
    return input && m_Impl->Start(std::move(input));
}

bool VideoDecoder::OpenMemory(std::vector<std::byte> bytes, const std::string& name) {
    Close();
    std::unique_ptr<MediaInput> input =
        MediaInput::OpenMemory(std::move(bytes), name, m_Impl->Error);
    return input && m_Impl->Start(std::move(input));
}

void VideoDecoder::Close() {
    // The sound's source may live on; it ends now.
    if (m_Impl->Demux) {
        std::lock_guard<std::mutex> lock(m_Impl->Demux->Lock);
        m_Impl->Demux->Closed = true;
    }
    m_Impl = std::make_unique<Impl>();
}

bool VideoDecoder::IsOpen() const { return m_Impl->Demux != nullptr; }
const std::string& VideoDecoder::Error() const { return m_Impl->Error; }
int VideoDecoder::Width() const { return m_Impl->Width; }
int VideoDecoder::Height() const { return m_Impl->Height; }
double VideoDecoder::FrameRate() const { return m_Impl->FrameRate; }
std::int64_t VideoDecoder::FrameCount() const { return m_Impl->FrameCount; }
std::int64_t VideoDecoder::FrameNumber() const { return m_Impl->FrameNumber; }

std::unique_ptr<PcmSource> VideoDecoder::TakeSound() {
    VideoDemux* demux = m_Impl->Demux.get();
    if (!demux) return nullptr;
    std::lock_guard<std::mutex> lock(demux->Lock);
    if (!demux->Sound || demux->SoundTaken) return nullptr;
    demux->SoundTaken = true;
    return std::make_unique<VideoSound>(m_Impl->Demux);
}

void VideoDecoder::Advance(double seconds) {
    if (IsOpen() && seconds > 0.0) m_Impl->Clock += seconds;
}

bool VideoDecoder::IsFrameDue() const {
    if (!m_Impl->HasNext) return false;
    // A microsecond of slack, so that a clock summed from frame times is not a frame late.
    return static_cast<double>(m_Impl->FrameNumber) / m_Impl->FrameRate <= m_Impl->Clock + 1e-6;
}

bool VideoDecoder::DecodeFrame() {
    Impl& impl = *m_Impl;
    if (!impl.HasNext) return false;
    impl.Convert(*impl.Next);
    av_frame_unref(impl.Next.get());
    ++impl.FrameNumber;
    std::lock_guard<std::mutex> lock(impl.Demux->Lock);
    impl.HasNext = impl.Demux->ReceivePicture(impl.Next.get());
    return true;
}

std::span<const std::uint32_t> VideoDecoder::Frame() const {
    if (m_Impl->FrameNumber == 0) return {};
    return m_Impl->Pixels;
}

bool VideoDecoder::IsFinished() const { return !m_Impl->HasNext; }

}  // namespace w9
