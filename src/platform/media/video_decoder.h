// Decoding a video file (the format is found from the content) into A8R8G8B8 frames at the
// video's own frame rate, with its sound as a PCM source for the audio device. Frames are plain
// words in memory; putting them into a texture is the renderer's job. The video's time is
// advanced by the caller, so that it keeps its speed whatever the frame rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/pcm_source.h"

namespace w9 {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Closes what was open first. False, with the reason in Error(), when the file holds no video
    // that can be decoded.
    bool Open(const std::filesystem::path& path);
    bool OpenMemory(std::vector<std::byte> bytes, const std::string& name);
    void Close();
    bool IsOpen() const;
    const std::string& Error() const;

    int Width() const;
    int Height() const;
    double FrameRate() const;  // frames per second
    // As the container tells it; 0 when it does not.
    std::int64_t FrameCount() const;
    // Frames decoded so far.
    std::int64_t FrameNumber() const;

    // The video's sound, once; null when it has none or it was taken. It stays valid after the
    // decoder is closed (it then ends).
    std::unique_ptr<PcmSource> TakeSound();

    // Moves the video's clock on by that many seconds.
    void Advance(double seconds);
    // Whether the next frame's time has come.
    bool IsFrameDue() const;
    // Decodes the next frame into Frame(); false at the end of the video.
    bool DecodeFrame();
    // Width x height words 0xAARRGGBB, rows top first, alpha 255; empty before the first frame.
    std::span<const std::uint32_t> Frame() const;
    // No video open, or the last frame was decoded.
    bool IsFinished() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace w9
