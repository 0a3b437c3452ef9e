// Neutral bodies of what the media layer does not do yet.
#include "platform/media/video_decoder.h"

namespace w9 {

struct VideoDecoder::Impl {
    std::string Error = "videos cannot be decoded yet";
};

VideoDecoder::VideoDecoder() : m_Impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;
bool VideoDecoder::Open(const std::filesystem::path&) { return false; }
bool VideoDecoder::OpenMemory(std::vector<std::byte>, const std::string&) { return false; }
void VideoDecoder::Close() {}
bool VideoDecoder::IsOpen() const { return false; }
const std::string& VideoDecoder::Error() const { return m_Impl->Error; }
int VideoDecoder::Width() const { return 0; }
int VideoDecoder::Height() const { return 0; }
double VideoDecoder::FrameRate() const { return 0.0; }
std::int64_t VideoDecoder::FrameCount() const { return 0; }
std::int64_t VideoDecoder::FrameNumber() const { return 0; }
std::unique_ptr<PcmSource> VideoDecoder::TakeSound() { return nullptr; }
void VideoDecoder::Advance(double) {}
bool VideoDecoder::IsFrameDue() const { return false; }
bool VideoDecoder::DecodeFrame() { return false; }
std::span<const std::uint32_t> VideoDecoder::Frame() const { return {}; }
bool VideoDecoder::IsFinished() const { return true; }

}  // namespace w9
