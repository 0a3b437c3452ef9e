// How the texture cache turns a name into a resource: a picture file (plain, with an alpha
// picture, or colour-keyed), a sprite description ".w9b" or a frame list ".ifl". Used by the
// cache alone.
#pragma once

#include <memory>
#include <string_view>

#include "render/textures/texture_resource.h"

namespace w9 {

class TextureCache;

// Sprite masters and frames that name other descriptions and lists are followed this deep; a
// ring of descriptions ends there with the stand-by picture.
constexpr int MaxTextureNesting = 8;

class TextureLoader {
public:
    explicit TextureLoader(TextureCache& cache) : m_Cache(cache) {}

    // Chooses the kind by the name's extension. A colour key of 0 keys nothing.
    std::unique_ptr<TextureResource> Load(std::string_view name,
                                          const TextureResource::PictureSource& source,
                                          int mipLevels);
    // Loads (or loads again) the picture named by the resource's source into it.
    void LoadPicture(TextureResource& resource);

private:
    void LoadFrameList(TextureResource& list, std::string_view name,
                       const TextureResource::PictureSource& source);
    void LoadSprite(TextureResource& sprite, std::string_view name);
    // Shows the stand-by picture in place of one that cannot be had.
    void MarkFailed(TextureResource& resource);

    TextureCache& m_Cache;
};

}  // namespace w9
