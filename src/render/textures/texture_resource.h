// A picture the game draws: an image file made into a texture, a sprite (a rectangle of a master
// picture with its own size and scale), or a frame list whose pictures follow one another in
// time. The texture cache makes and owns the ones loaded by name; textures made at run time
// (blank canvases, wrapped render targets, pictures from memory) belong to whoever made them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/handles.h"

namespace w9 {

namespace gfx {
class Device;
}

// A rectangle in pixels of a picture.
struct SpriteRect {
    float Left = 0;
    float Right = 0;
    float Top = 0;
    float Bottom = 0;

    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
    friend bool operator==(const SpriteRect&, const SpriteRect&) = default;
};

class TextureResource {
public:
    TextureResource() = default;
    ~TextureResource();
    TextureResource(const TextureResource&) = delete;
    TextureResource& operator=(const TextureResource&) = delete;

    bool IsSprite() const { return Sprite; }
    bool IsFrameList() const { return FrameList; }
    bool IsPicture() const { return !Sprite && !FrameList; }

    // Makes `texture` this resource's own: it is destroyed with the resource or on Release.
    void Own(gfx::Device& device, gfx::TextureId texture);
    // A frame list shows a frame: it takes over the frame's picture and sizes.
    void ShowFrame(const TextureResource& frame);
    // Destroys an owned texture (a picture loads it again at its next use); frames are deleted.
    void Release();

    // Frame lists: seconds for one pass through all frames, and the phase in passes.
    float Period = 1;
    float Phase = 0;
    int CurrentFrame = 0;
    std::vector<std::unique_ptr<TextureResource>> Frames;

    int MipLevels = 1;  // -1: the full chain
    bool Sprite = false;
    bool FrameList = false;
    bool TranslucencyKnown = false;
    bool AlphaKnown = false;
    bool Translucent = false;  // at least 10 per cent of the pixels are not fully opaque
    bool HasAlphaPixels = false;
    // Made or changed at run time: never dropped by the cache.
    bool Pinned = false;
    // The picture could not be had; the stand-by is shown and nothing is tried again.
    bool Failed = false;

    gfx::TextureId Texture;  // none while not loaded, and for sprites and frame lists
    int LastUsed = -1;       // frame counter of the last use; -1 before any

    // Sprites: the rectangle in the master's pixels. The master belongs to the cache.
    SpriteRect Rect;
    TextureResource* Master = nullptr;

    // Size to draw, in pixels (source size times scale), the size of the source (the picture
    // file or the sprite's rectangle) and the scales.
    float Width = 0;
    float Height = 0;
    float SourceWidth = 0;
    float SourceHeight = 0;
    float ScaleX = 1;
    float ScaleY = 1;

    // The cache's key; empty for resources that are not in the cache.
    std::string CacheKey;

    // How a picture loaded by name is loaded again after its texture was dropped.
    struct PictureSource {
        std::string Name;
        std::string AlphaName;  // plain pictures
        bool ColourKeyed = false;
        std::uint32_t ColourKey = 0;
        int MaxSize = -1;
    };
    std::optional<PictureSource> Source;

private:
    gfx::Device* m_Device = nullptr;  // set while the resource owns its texture
};

}  // namespace w9
