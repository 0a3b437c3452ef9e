// The one cache of pictures loaded by name, keyed by upper-cased name and load options. Every
// screen and model asks it for pictures through GetTexture and GetBmpTexture and draws them with
// TextureOf. Cached pictures can be dropped in bulk (on screen changes) and come back at their
// next use; a picture that cannot be had is logged once and shown as the stand-by picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/math/colour.h"
#include "platform/gfx/handles.h"
#include "render/textures/texture_resource.h"

namespace w9 {

namespace gfx {
class Device;
struct Image;
}  // namespace gfx

// What loading needs to know of the running game.
struct TextureSettings {
    int ScreenWidth = 800;
    int ScreenHeight = 600;
    // The word that names the game's language in sprite descriptions.
    std::string Language = "English";
    // Without high-resolution textures the low-resolution media packages are looked in too.
    bool HiResTextures = true;
};

// The colour key of GUI pictures: opaque black is transparent.
constexpr Argb GuiColourKey = 0xFF000000u;

// What the cache holds: sprites (rectangles of other pictures), pictures with their texture
// loaded and without, and the texels of the loaded ones over all their levels.
struct TextureCacheStatistics {
    int Sprites = 0;
    int Loaded = 0;
    int Unloaded = 0;
    double Texels = 0;
    double Bytes = 0;
};

class TextureCache {
public:
    // Opens the media and picture packages of the installed resource packages, and closes them
    // again when it ends.
    TextureCache(gfx::Device& device, TextureSettings settings);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    gfx::Device& Device() { return m_Device; }
    const TextureSettings& Settings() const { return m_Settings; }

    // A picture by name: with an alpha picture that exists, its blue channel becomes the alpha;
    // else colour-keyed on request; one mip level. maxSize -1 keeps the file's size.
    TextureResource* GetTexture(std::string_view name, std::string_view alphaName = {},
                                bool colourKeyed = false, int maxSize = -1);
    // A GUI picture under "bmp\": colour-keyed, one level.
    TextureResource* GetBmpTexture(std::string_view name, std::string_view folder = {});

    // mipLevels -1 asks for the full chain.
    TextureResource* FindOrLoadTexture(std::string_view name, std::string_view alphaName,
                                       int mipLevels, int maxSize);
    TextureResource* FindOrLoadColourKeyedTexture(std::string_view name, Argb colourKey,
                                                  int mipLevels, int maxSize);

    // The texture a resource is drawn with: a sprite's master's, a frame list's current frame's,
    // loading a dropped picture again. Notes the use. None for no resource.
    gfx::TextureId TextureOf(TextureResource* resource);

    // Resources owned by their creator, never cached.
    std::unique_ptr<TextureResource> CreateBlank(int width, int height, int mipLevels = 1);
    std::unique_ptr<TextureResource> WrapTexture(gfx::TextureId texture);
    std::unique_ptr<TextureResource> LoadFromMemory(std::span<const std::uint8_t> bytes,
                                                    std::string_view name);
    static std::unique_ptr<TextureResource> MakeSprite(TextureResource* master,
                                                       const SpriteRect& rect);

    // Zeroes every texel of the resource's texture and pins it.
    void ClearPixels(TextureResource* resource);
    // Copies a rectangle of one texture into another, cut to both; the destination is pinned.
    void CopyTextureRect(TextureResource* source, int sourceX, int sourceY,
                         TextureResource* destination, int destinationX, int destinationY,
                         int width, int height);

    // Pixel tests, with the answers kept in the resource.
    bool HasAlpha(TextureResource* resource);
    bool HasTranslucency(TextureResource* resource);
    // Whether (x, y) in the resource's source pixels is transparent: fully when zeroOnly, else
    // not fully opaque. True outside the picture.
    bool IsPixelTransparent(TextureResource* resource, int x, int y, bool zeroOnly);

    // Advances every frame list by the frame time.
    void Animate(float seconds);

    // Drops the textures of plain cached pictures not used in the last five frames (all of them
    // with force); they are loaded again at their next use.
    void ReleaseUnusedTextures(bool force);

    // The game's frame counter, for noting uses; -1 while no game clock runs.
    void SetFrameCounter(int frame) { m_Frame = frame; }
    int FrameCounter() const { return m_Frame; }

    std::size_t Size() const { return m_Entries.size(); }
    // How many pictures each cell of the lookup table holds.
    std::vector<std::size_t> CellSizes() const;
    TextureCacheStatistics Statistics() const;

private:
    friend class TextureLoader;

    TextureResource* Find(const std::string& key);
    TextureResource* Insert(std::unique_ptr<TextureResource> resource);
    gfx::TextureId StandByTexture();
    void Animate(TextureResource& list, float seconds);

    gfx::Device& m_Device;
    TextureSettings m_Settings;
    std::unordered_map<std::string, std::unique_ptr<TextureResource>> m_Entries;
    std::vector<TextureResource*> m_FrameLists;  // the cached frame lists, oldest first
    gfx::TextureId m_StandBy;
    int m_Frame = -1;
    std::vector<std::string>
        m_LoadChain;  // sprite masters and frames being loaded, outermost first
};

// The cache keys: name, then the alpha picture or the colour key in hexadecimal, the mip levels
// and the maximum size, joined by '?' and upper-cased.
std::string PlainTextureKey(std::string_view name, std::string_view alphaName, int mipLevels,
                            int maxSize);
std::string ColourKeyedTextureKey(std::string_view name, Argb colourKey, int mipLevels,
                                  int maxSize);

// The installed cache's services, for the code that draws.
TextureResource* GetTexture(std::string_view name, std::string_view alphaName = {},
                            bool colourKeyed = false, int maxSize = -1);
TextureResource* GetBmpTexture(std::string_view name, std::string_view folder = {});
gfx::TextureId TextureOf(TextureResource* resource);

}  // namespace w9
