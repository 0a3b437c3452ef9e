#include "render/textures/texture_cache.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/resource_file.h"
#include "core/files/resource_packages.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "render/textures/texture_loader.h"

namespace w9 {

namespace {

constexpr std::string_view StandByPicture = "bmp\\MissingTexture.bmp";

// A frame list has at least this many frames to move.
constexpr int AnimatedFrames = 2;

// Pictures not used in this many frames are dropped by an unforced release.
constexpr int KeepFrames = 5;

// Sprites of sprites and frames of frame lists resolve through at most this many links.
constexpr int MaxLinks = 16;

std::string UpperKey(std::string text) { return FoldCase(text); }

// The picture a resource stands for: a sprite's master's, a frame list's current frame's.
TextureResource* PictureOf(TextureResource* resource) {
    for (int link = 0; resource && link < MaxLinks; ++link) {
        if (resource->IsSprite()) {
            resource = resource->Master;
        } else if (resource->IsFrameList()) {
            if (resource->Frames.empty()) return nullptr;
            resource =
                resource->Frames[std::size_t(resource->CurrentFrame) % resource->Frames.size()]
                    .get();
        } else {
            return resource;
        }
    }
    return nullptr;
}

// The stand-by when even the stand-by picture cannot be read: a magenta and black check.
gfx::Image CheckPicture() {
    constexpr int Side = 16;
    gfx::Image image(Side, Side);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            image.At(x, y) = ((x / 4 + y / 4) % 2) ? 0xFFFF00FFu : 0xFF000000u;
        }
    }
    return image;
}

// Whether at least `needed` pixels of the rectangle are not fully opaque; any is set when one is.
bool TestTransparentPixels(const gfx::PixelView<const gfx::Color>& pixels, const gfx::Rect& area,
                           int needed, bool& any) {
    gfx::Rect rect{std::max(area.Left, 0), std::max(area.Top, 0),
                   std::min(area.Right, pixels.Width), std::min(area.Bottom, pixels.Height)};
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        for (int x = rect.Left; x < rect.Right; ++x) {
            if ((pixels.At(x, y) & 0xFF000000u) == 0xFF000000u) continue;
            any = true;
            if (--needed < 1) return true;
        }
    }
    return needed < 1;
}

}  // namespace

std::string PlainTextureKey(std::string_view name, std::string_view alphaName, int mipLevels,
                            int maxSize) {
    return UpperKey(fmt::format("{}?{}?{}?{}", name, alphaName, mipLevels, maxSize));
}

std::string ColourKeyedTextureKey(std::string_view name, Argb colourKey, int mipLevels,
                                  int maxSize) {
    return UpperKey(fmt::format("{}?{:X}?{}?{}", name, colourKey, mipLevels, maxSize));
}

TextureCache::TextureCache(gfx::Device& device, TextureSettings settings)
    : m_Device(device), m_Settings(std::move(settings)) {
    if (ResourcePackages* packages = ResourcePackages::Current()) {
        packages->OpenResourcePackages(m_Settings.HiResTextures);
    }
}

TextureCache::~TextureCache() {
    m_FrameLists.clear();
    m_Entries.clear();
    if (m_StandBy) m_Device.Destroy(m_StandBy);
    if (ResourcePackages* packages = ResourcePackages::Current()) {
        packages->CloseResourcePackages();
    }
}

TextureResource* TextureCache::Find(const std::string& key) {
    auto found = m_Entries.find(key);
    return found == m_Entries.end() ? nullptr : found->second.get();
}

TextureResource* TextureCache::Insert(std::unique_ptr<TextureResource> resource) {
    // A description that names itself has put its stand-by under its own key while it loaded;
    // that one stays, since the description may refer to it.
    std::string key = resource->CacheKey;
    auto [place, added] = m_Entries.try_emplace(std::move(key), std::move(resource));
    if (added && place->second->IsFrameList()) m_FrameLists.push_back(place->second.get());
    return place->second.get();
}

TextureResource* TextureCache::GetTexture(std::string_view name, std::string_view alphaName,
                                          bool colourKeyed, int maxSize) {
    if (!alphaName.empty()) {
        if (TextureResource* cached = Find(PlainTextureKey(name, alphaName, 1, maxSize))) {
            return cached;
        }
        if (ResourceFile(alphaName).Found()) return FindOrLoadTexture(name, alphaName, 1, maxSize);
    }
    if (colourKeyed) return FindOrLoadColourKeyedTexture(name, GuiColourKey, 1, maxSize);
    return FindOrLoadTexture(name, {}, 1, maxSize);
}

TextureResource* TextureCache::GetBmpTexture(std::string_view name, std::string_view folder) {
    return FindOrLoadColourKeyedTexture(fmt::format("bmp\\{}{}", folder, name), GuiColourKey, 1,
                                        -1);
}

TextureResource* TextureCache::FindOrLoadTexture(std::string_view name, std::string_view alphaName,
                                                 int mipLevels, int maxSize) {
    std::string key = PlainTextureKey(name, alphaName, mipLevels, maxSize);
    if (TextureResource* cached = Find(key)) return cached;
    TextureResource::PictureSource source;
    source.AlphaName = std::string(alphaName);
    source.MaxSize = maxSize;
    std::unique_ptr<TextureResource> resource = TextureLoader(*this).Load(name, source, mipLevels);
    resource->CacheKey = std::move(key);
    return Insert(std::move(resource));
}

TextureResource* TextureCache::FindOrLoadColourKeyedTexture(std::string_view name, Argb colourKey,
                                                            int mipLevels, int maxSize) {
    std::string key = ColourKeyedTextureKey(name, colourKey, mipLevels, maxSize);
    if (TextureResource* cached = Find(key)) return cached;
    TextureResource::PictureSource source;
    source.ColourKeyed = true;
    source.ColourKey = colourKey;
    source.MaxSize = maxSize;
    std::unique_ptr<TextureResource> resource = TextureLoader(*this).Load(name, source, mipLevels);
    resource->CacheKey = std::move(key);
    return Insert(std::move(resource));
}

gfx::TextureId TextureCache::TextureOf(TextureResource* resource) {
    TextureResource* picture = PictureOf(resource);
    if (!picture) return resource ? StandByTexture() : gfx::TextureId();
    if (!picture->Texture && picture->Source && !picture->Failed) {
        // Dropped by a release: load it again, keeping the size it is drawn at.
        float width = picture->Width, height = picture->Height;
        float scaleX = picture->ScaleX, scaleY = picture->ScaleY;
        TextureLoader(*this).LoadPicture(*picture);
        picture->Width = width;
        picture->Height = height;
        picture->ScaleX = scaleX;
        picture->ScaleY = scaleY;
    }
    picture->LastUsed = m_Frame;
    return picture->Texture;
}

gfx::TextureId TextureCache::StandByTexture() {
    if (m_StandBy) return m_StandBy;
    gfx::Image image;
    ResourceFile file(StandByPicture);
    if (std::optional<std::vector<std::uint8_t>> bytes = file.ReadBytes()) {
        std::string error;
        if (auto decoded =
                gfx::DecodeImage(std::as_bytes(std::span(*bytes)), StandByPicture, error)) {
            image = std::move(*decoded);
        }
    }
    if (image.Empty()) image = CheckPicture();
    gfx::TextureDesc desc;
    desc.Width = image.Width;
    desc.Height = image.Height;
    m_StandBy = m_Device.CreateTexture(desc, image.Pixels);
    return m_StandBy;
}

std::unique_ptr<TextureResource> TextureCache::CreateBlank(int width, int height, int mipLevels) {
    auto resource = std::make_unique<TextureResource>();
    gfx::TextureDesc desc;
    desc.Width = std::max(width, 1);
    desc.Height = std::max(height, 1);
    desc.Levels = mipLevels > 0 ? mipLevels : 0;
    desc.Usage = gfx::TextureUsage::Dynamic;
    resource->Own(m_Device, m_Device.CreateTexture(desc));
    resource->MipLevels = mipLevels;
    resource->Width = resource->SourceWidth = float(width);
    resource->Height = resource->SourceHeight = float(height);
    resource->Pinned = true;
    return resource;
}

std::unique_ptr<TextureResource> TextureCache::WrapTexture(gfx::TextureId texture) {
    auto resource = std::make_unique<TextureResource>();
    resource->Texture = texture;
    if (std::optional<gfx::TextureInfo> info = m_Device.Info(texture)) {
        resource->Width = resource->SourceWidth = float(info->Width);
        resource->Height = resource->SourceHeight = float(info->Height);
        resource->MipLevels = info->Levels;
    }
    return resource;
}

std::unique_ptr<TextureResource> TextureCache::LoadFromMemory(std::span<const std::uint8_t> bytes,
                                                              std::string_view name) {
    auto resource = std::make_unique<TextureResource>();
    std::string error;
    std::optional<gfx::Image> image = gfx::DecodeImage(std::as_bytes(bytes), name, error);
    if (!image || image->Empty()) {
        LogMessage(LogLevel::Serious, "Invalid resource {}", name);
        return resource;
    }
    gfx::TextureDesc desc;
    desc.Width = image->Width;
    desc.Height = image->Height;
    resource->Own(m_Device, m_Device.CreateTexture(desc, image->Pixels));
    resource->Width = resource->SourceWidth = float(image->Width);
    resource->Height = resource->SourceHeight = float(image->Height);
    return resource;
}

std::unique_ptr<TextureResource> TextureCache::MakeSprite(TextureResource* master,
                                                          const SpriteRect& rect) {
    auto sprite = std::make_unique<TextureResource>();
    sprite->Sprite = true;
    sprite->Master = master;
    sprite->Rect = rect;
    sprite->Width = sprite->SourceWidth = rect.Width();
    sprite->Height = sprite->SourceHeight = rect.Height();
    return sprite;
}

void TextureCache::ClearPixels(TextureResource* resource) {
    gfx::TextureId texture = TextureOf(resource);
    if (gfx::PixelView<gfx::Color> pixels = m_Device.EditPixels(texture, 0)) {
        std::ranges::fill(pixels.Pixels, 0u);
    }
    if (resource) resource->Pinned = true;
}

void TextureCache::CopyTextureRect(TextureResource* source, int sourceX, int sourceY,
                                   TextureResource* destination, int destinationX, int destinationY,
                                   int width, int height) {
    if (!destination) return;
    destination->Pinned = true;
    gfx::TextureId from = TextureOf(source);
    gfx::TextureId to = TextureOf(destination);
    if (!from || !to || from == to) return;
    gfx::PixelView<const gfx::Color> in = m_Device.Pixels(from, 0);
    std::optional<gfx::TextureInfo> target = m_Device.Info(to);
    if (!in || !target) return;
    // Cut the rectangle to the source, then to the destination, moving both corners alike.
    int left = std::max({0, -sourceX, -destinationX});
    int top = std::max({0, -sourceY, -destinationY});
    int right = std::min({width, in.Width - sourceX, target->Width - destinationX});
    int bottom = std::min({height, in.Height - sourceY, target->Height - destinationY});
    if (right <= left || bottom <= top) return;
    gfx::Rect dirty{destinationX + left, destinationY + top, destinationX + right,
                    destinationY + bottom};
    gfx::PixelView<gfx::Color> out = m_Device.EditPixels(to, 0, dirty);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            out.At(destinationX + x, destinationY + y) = in.At(sourceX + x, sourceY + y);
        }
    }
}

bool TextureCache::HasAlpha(TextureResource* resource) {
    if (!resource) return false;
    if (resource->AlphaKnown) return resource->HasAlphaPixels;
    if (resource->IsSprite() && resource->Master && !HasAlpha(resource->Master)) {
        resource->AlphaKnown = true;
        resource->HasAlphaPixels = false;
        return false;
    }
    bool any = false;
    gfx::PixelView<const gfx::Color> pixels = m_Device.Pixels(TextureOf(resource), 0);
    gfx::Rect area = resource->IsSprite()
                         ? gfx::Rect{int(resource->Rect.Left), int(resource->Rect.Top),
                                     int(resource->Rect.Right), int(resource->Rect.Bottom)}
                         : gfx::Rect{0, 0, pixels.Width, pixels.Height};
    bool answer = pixels && TestTransparentPixels(pixels, area, 1, any);
    resource->AlphaKnown = true;
    resource->HasAlphaPixels = answer;
    if (!answer) {
        resource->TranslucencyKnown = true;
        resource->Translucent = false;
    }
    return answer;
}

bool TextureCache::HasTranslucency(TextureResource* resource) {
    if (!resource) return false;
    if (resource->TranslucencyKnown) return resource->Translucent;
    gfx::PixelView<const gfx::Color> pixels = m_Device.Pixels(TextureOf(resource), 0);
    gfx::Rect area = resource->IsSprite()
                         ? gfx::Rect{int(resource->Rect.Left), int(resource->Rect.Top),
                                     int(resource->Rect.Right), int(resource->Rect.Bottom)}
                         : gfx::Rect{0, 0, pixels.Width, pixels.Height};
    bool any = false;
    // Ten per cent of the area, counted as whole pixels.
    int needed = int(10.0f * float(area.Width()) * float(area.Height()) * 0.01f);
    bool answer = pixels && TestTransparentPixels(pixels, area, needed, any);
    resource->TranslucencyKnown = true;
    resource->Translucent = answer;
    resource->AlphaKnown = true;
    resource->HasAlphaPixels = any;
    return answer;
}

bool TextureCache::IsPixelTransparent(TextureResource* resource, int x, int y, bool zeroOnly) {
    if (!resource) return true;
    if (x < 0 || y < 0 || float(x) >= resource->SourceWidth || float(y) >= resource->SourceHeight) {
        return true;
    }
    if (!HasAlpha(resource)) return false;
    if (resource->IsSprite()) {
        x += int(resource->Rect.Left);
        y += int(resource->Rect.Top);
    }
    gfx::PixelView<const gfx::Color> pixels = m_Device.Pixels(TextureOf(resource), 0);
    if (!pixels || x >= pixels.Width || y >= pixels.Height) return false;
    gfx::Color alpha = pixels.At(x, y) & 0xFF000000u;
    return zeroOnly ? alpha == 0 : alpha != 0xFF000000u;
}

void TextureCache::Animate(float seconds) {
    for (TextureResource* list : m_FrameLists) Animate(*list, seconds);
}

void TextureCache::Animate(TextureResource& list, float seconds) {
    // Frames may be frame lists of their own.
    for (auto& frame : list.Frames) {
        if (frame->IsFrameList()) Animate(*frame, seconds);
    }
    int count = int(list.Frames.size());
    if (count < AnimatedFrames || !(list.Period > 0)) return;
    list.Phase = std::fmod(list.Phase + seconds / list.Period, 1.0f);
    if (list.Phase < 0) list.Phase += 1;
    list.CurrentFrame = int(list.Phase * float(count)) % count;
    list.ShowFrame(*list.Frames[list.CurrentFrame]);
}

std::vector<std::size_t> TextureCache::CellSizes() const {
    std::vector<std::size_t> cells(m_Entries.bucket_count());
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = m_Entries.bucket_size(i);
    return cells;
}

TextureCacheStatistics TextureCache::Statistics() const {
    constexpr double BytesPerTexel = 4;
    TextureCacheStatistics statistics;
    for (const auto& [key, resource] : m_Entries) {
        if (resource->IsSprite()) {
            ++statistics.Sprites;
            continue;
        }
        std::optional<gfx::TextureInfo> info =
            resource->Texture ? m_Device.Info(resource->Texture) : std::nullopt;
        if (!info) {
            ++statistics.Unloaded;
            continue;
        }
        ++statistics.Loaded;
        double width = info->Width;
        double height = info->Height;
        for (int level = 0; level < std::max(1, info->Levels); ++level) {
            statistics.Texels += width * height;
            width = std::max(1.0, std::floor(width / 2));
            height = std::max(1.0, std::floor(height / 2));
        }
    }
    statistics.Bytes = statistics.Texels * BytesPerTexel;
    return statistics;
}

void TextureCache::ReleaseUnusedTextures(bool force) {
    for (auto& [key, resource] : m_Entries) {
        if (!resource->IsPicture() || resource->Pinned || resource->Failed || !resource->Source) {
            continue;
        }
        if (force || resource->LastUsed < m_Frame - KeepFrames) resource->Release();
    }
}

TextureResource* GetTexture(std::string_view name, std::string_view alphaName, bool colourKeyed,
                            int maxSize) {
    return Installed<TextureCache>::Get().GetTexture(name, alphaName, colourKeyed, maxSize);
}

TextureResource* GetBmpTexture(std::string_view name, std::string_view folder) {
    return Installed<TextureCache>::Get().GetBmpTexture(name, folder);
}

gfx::TextureId TextureOf(TextureResource* resource) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->TextureOf(resource) : gfx::TextureId();
}

}  // namespace w9
