// A video played once into a texture, frame by frame at the video's own speed, for drawing as a
// sprite. The sound track goes to the audio device given at opening. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/media/video_decoder.h"
#include "render/textures/texture_resource.h"

namespace w9 {

class AudioDevice;
class AudioStream;
class GamePath;
class TextureCache;

class VideoTexture {
public:
    explicit VideoTexture(TextureCache& textures);
    ~VideoTexture();
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // Closes what was open, then opens the file: under the data root when it is there, else as
    // the game folder holds it. False, with the reason logged, when it cannot be played; the
    // movie then counts as finished. The sound plays on `audio` when one is given.
    bool Open(const GamePath& file, AudioDevice* audio = nullptr);
    bool OpenPath(const std::filesystem::path& path, AudioDevice* audio = nullptr);

    // Moves the video's clock on by `seconds`; when the next frame is due, it is decoded into
    // the texture with every pixel's alpha byte set to `alpha`.
    void Update(double seconds) { UpdateWithAlpha(seconds, 0); }
    void UpdateWithAlpha(double seconds, std::uint8_t alpha);

    bool IsOpen() const { return m_Decoder.IsOpen(); }
    // No video open, or its last frame was shown.
    bool IsFinished() const;
    // Stops the sound, closes the video and frees the texture. Nothing when none is open.
    void Close();

    // The texture as a picture to draw; null when no video is open.
    TextureResource* Resource() const { return m_Resource.get(); }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    TextureCache& m_Textures;
    VideoDecoder m_Decoder;
    std::unique_ptr<TextureResource> m_Resource;
    std::unique_ptr<AudioStream> m_Sound;
    int m_Width = 0;
    int m_Height = 0;
};

}  // namespace w9
