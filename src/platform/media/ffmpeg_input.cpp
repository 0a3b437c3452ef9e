#include "platform/media/ffmpeg_input.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

namespace w9 {
namespace {

// FFmpeg's own chatter (warnings about the streams it reads) stays out of the game's output.
void QuietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

}  // namespace

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::unique_ptr<MediaInput> MediaInput::OpenFile(const std::filesystem::path& path,
                                                 std::string& error) {
    QuietFfmpeg();
    std::unique_ptr<MediaInput> input(new MediaInput);
    input->m_Name = path.string();
    int result = avformat_open_input(&input->m_Format, input->m_Name.c_str(), nullptr, nullptr);
    if (result < 0) {
        error = input->m_Name + ": " + AvErrorText(result);
        return nullptr;
    }
    if (!input->Probe(error)) return nullptr;
    return input;
}

std::unique_ptr<MediaInput> MediaInput::OpenMemory(std::vector<std::byte> bytes,
                                                   const std::string& name, std::string& error) {
    constexpr int IoBufferSize = 32 * 1024;
    QuietFfmpeg();
    std::unique_ptr<MediaInput> input(new MediaInput);
    input->m_Name = name;
    input->m_Bytes = std::move(bytes);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(IoBufferSize));
    input->m_Io = avio_alloc_context(buffer, IoBufferSize, 0, input.get(), &MediaInput::ReadMemory,
                                     nullptr, &MediaInput::SeekMemory);
    input->m_Format = avformat_alloc_context();
    if (!buffer || !input->m_Io || !input->m_Format) {
        if (!input->m_Io) av_free(buffer);
        error = name + ": out of memory";
        return nullptr;
    }
    input->m_Format->pb = input->m_Io;
    input->m_Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    int result = avformat_open_input(&input->m_Format, nullptr, nullptr, nullptr);
    if (result < 0) {
        error = name + ": " + AvErrorText(result);
        return nullptr;
    }
    if (!input->Probe(error)) return nullptr;
    return input;
}

bool MediaInput::Probe(std::string& error) {
    int result = avformat_find_stream_info(m_Format, nullptr);
    if (result < 0) {
        error = m_Name + ": " + AvErrorText(result);
        return false;
    }
    return true;
}

MediaInput::~MediaInput() {
    // A failed open frees the format context itself and leaves null behind.
    if (m_Format) avformat_close_input(&m_Format);
    if (m_Format) avformat_free_context(m_Format);
    if (m_Io) {
        av_freep(&m_Io->buffer);
        avio_context_free(&m_Io);
    }
}

int MediaInput::FindStream(AVMediaType type) const {
    int stream = av_find_best_stream(m_Format, type, -1, -1, nullptr, 0);
    return stream >= 0 ? stream : -1;
}

CodecContextPtr MediaInput::OpenDecoder(int stream, std::string& error) const {
    const AVCodecParameters* parameters = m_Format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        error = m_Name + ": no decoder for " + avcodec_get_name(parameters->codec_id);
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    int result =
        context ? avcodec_parameters_to_context(context.get(), parameters) : AVERROR(ENOMEM);
    if (result >= 0) {
        context->pkt_timebase = m_Format->streams[stream]->time_base;
        result = avcodec_open2(context.get(), codec, nullptr);
    }
    if (result < 0) {
        error = m_Name + ": " + AvErrorText(result);
        return nullptr;
    }
    return context;
}

double MediaInput::Duration(int stream) const {
    const AVStream* s = m_Format->streams[stream];
    if (s->duration > 0) return static_cast<double>(s->duration) * av_q2d(s->time_base);
    if (m_Format->duration > 0) return static_cast<double>(m_Format->duration) / AV_TIME_BASE;
    return 0.0;
}

int MediaInput::ReadMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* input = static_cast<MediaInput*>(opaque);
    std::size_t left = input->m_Bytes.size() - input->m_ReadAt;
    std::size_t count = std::min(left, static_cast<std::size_t>(std::max(size, 0)));
    if (count == 0) return AVERROR_EOF;
    std::memcpy(buffer, input->m_Bytes.data() + input->m_ReadAt, count);
    input->m_ReadAt += count;
    return static_cast<int>(count);
}

std::int64_t MediaInput::SeekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* input = static_cast<MediaInput*>(opaque);
    auto size = static_cast<std::int64_t>(input->m_Bytes.size());
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<std::int64_t>(input->m_ReadAt); break;
        case SEEK_END: base = size; break;
        default: return AVERROR(EINVAL);
    }
    std::int64_t target = base + offset;
    if (target < 0 || target > size) return AVERROR(EINVAL);
    input->m_ReadAt = static_cast<std::size_t>(target);
    return target;
}

}  // namespace w9
