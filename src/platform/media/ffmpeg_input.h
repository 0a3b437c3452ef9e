// The parts of FFmpeg that sound files and videos share: a demuxer opened on a file or on bytes in
// memory (the format found from the content), owning handles for FFmpeg's objects, a decoder for
// one stream and FFmpeg's error texts.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace w9 {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

std::string AvErrorText(int code);

// An open container. Errors name the file (or the name given for bytes in memory).
class MediaInput {
public:
    static std::unique_ptr<MediaInput> OpenFile(const std::filesystem::path& path,
                                                std::string& error);
    static std::unique_ptr<MediaInput> OpenMemory(std::vector<std::byte> bytes,
                                                  const std::string& name, std::string& error);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    AVFormatContext* Format() const { return m_Format; }
    const std::string& Name() const { return m_Name; }

    // The best stream of that type, or -1.
    int FindStream(AVMediaType type) const;
    // A decoder for the stream; null, with the reason in error, when none can be had.
    CodecContextPtr OpenDecoder(int stream, std::string& error) const;

    // Seconds of the stream, or of the container when the stream does not say; 0 if unknown.
    double Duration(int stream) const;

private:
    MediaInput() = default;
    bool Probe(std::string& error);
    static int ReadMemory(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence);

    std::string m_Name;
    std::vector<std::byte> m_Bytes;
    std::size_t m_ReadAt = 0;
    AVIOContext* m_Io = nullptr;
    AVFormatContext* m_Format = nullptr;
};

}  // namespace w9
