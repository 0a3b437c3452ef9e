#include "render/video/video_texture.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_stream.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"

namespace w9 {

VideoTexture::VideoTexture(TextureCache& textures) : m_Textures(textures) {}

VideoTexture::~VideoTexture() { Close(); }

bool VideoTexture::Open(const GamePath& file, AudioDevice* audio) {
    Close();
    GameFolder* folder = GameFolder::Current();
    std::optional<std::filesystem::path> path = folder ? folder->FindFile(file) : std::nullopt;
    if (!path) {
        LogMessage(LogLevel::Important, "The video \"{}\" cannot be played: there is no such file",
                   file.Text());
        return false;
    }
    return OpenPath(*path, audio);
}

bool VideoTexture::OpenPath(const std::filesystem::path& path, AudioDevice* audio) {
    Close();
    if (!m_Decoder.Open(path)) {
        LogMessage(LogLevel::Important, "The video \"{}\" cannot be played: {}", path.string(),
                   m_Decoder.Error());
        return false;
    }
    m_Width = m_Decoder.Width();
    m_Height = m_Decoder.Height();
    m_Resource = m_Textures.CreateBlank(m_Width, m_Height);
    if (!m_Resource || !m_Resource->Texture) {
        LogMessage(LogLevel::Important, "No texture of {} x {} for the video \"{}\"", m_Width,
                   m_Height, path.string());
        Close();
        return false;
    }
    if (audio) {
        if (std::unique_ptr<PcmSource> sound = m_Decoder.TakeSound()) {
            m_Sound = audio->OpenStream(std::move(sound));
            if (m_Sound) m_Sound->Play();
        }
    }
    return true;
}

bool VideoTexture::IsFinished() const { return !m_Decoder.IsOpen() || m_Decoder.IsFinished(); }

void VideoTexture::UpdateWithAlpha(double seconds, std::uint8_t alpha) {
    if (!m_Resource || IsFinished()) return;
    m_Decoder.Advance(seconds);
    if (!m_Decoder.IsFrameDue()) return;
    if (!m_Decoder.DecodeFrame()) return;
    std::span<const std::uint32_t> frame = m_Decoder.Frame();
    gfx::PixelView<gfx::Color> texels = m_Textures.Device().EditPixels(m_Resource->Texture);
    if (!texels || frame.size() != texels.Pixels.size()) return;
    std::uint32_t alphaBits = static_cast<std::uint32_t>(alpha) << 24;
    std::transform(frame.begin(), frame.end(), texels.Pixels.begin(),
                   [alphaBits](std::uint32_t pixel) { return (pixel & 0x00FFFFFFu) | alphaBits; });
}

void VideoTexture::Close() {
    if (m_Sound) {
        m_Sound->SetGain(0.0f);
        m_Sound->Stop();
        m_Sound.reset();
    }
    m_Decoder.Close();
    m_Resource.reset();
    m_Width = 0;
    m_Height = 0;
}

}  // namespace w9
