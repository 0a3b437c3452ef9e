#include "render/textures/texture_loader.h"

#include <cmath>

#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/resource_file.h"
#include "core/files/text_reader.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::string_view MissingFrameList = "bmp\\MissingTexture.ifl";
constexpr std::string_view MissingSprite = "bmp\\MissingTexture.w9b";

// The last three characters, upper-cased: what decides the kind of a resource.
std::string KindOf(std::string_view name) {
    return FoldCase(name.size() >= 3 ? name.substr(name.size() - 3) : name);
}

// The name up to and including its last backslash or slash: where the names inside a sprite
// description or frame list are looked for.
std::string_view FolderOf(std::string_view name) {
    std::size_t slash = name.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

// Whether the file found is the one asked for (perhaps under the data root) and not the stand-by
// that the lookup substitutes for a missing one.
bool IsFileAskedFor(const ResourceFile& file, std::string_view asked) {
    std::string found = GamePath(file.Name()).Key();
    std::string wanted = GamePath(asked).Key();
    if (found == wanted) return true;
    return found.size() > wanted.size() && found.ends_with(wanted) &&
           found[found.size() - wanted.size() - 1] == '/';
}

// The bytes of a resource; null when it is missing everywhere (logged by the lookup) or cannot
// be read.
std::optional<std::vector<std::uint8_t>> ReadResource(std::string_view name) {
    std::unique_ptr<ResourceFile> file = OpenResource(name);
    if (!file || !IsFileAskedFor(*file, name)) return std::nullopt;
    return file->ReadBytes();
}

// A text resource, or the named stand-by text when it cannot be had.
std::optional<std::string> ReadTextResource(std::string_view name, std::string_view standBy) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadResource(name);
    if (!bytes) bytes = ReadResource(standBy);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<gfx::Image> DecodePicture(std::span<const std::uint8_t> bytes,
                                        std::string_view name) {
    std::string error;
    std::optional<gfx::Image> image = gfx::DecodeImage(std::as_bytes(bytes), name, error);
    if (!image && !error.empty()) LogLine(LogLevel::Detail, error);
    return image;
}

// The frame names of a frame list: one a line, up to a carriage return or line feed, with
// comments and blank lines left out.
std::vector<std::string> FrameLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (std::size_t comment = line.find("//"); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        std::size_t last = line.find_last_not_of(" \t");
        lines.emplace_back(line.substr(first, last - first + 1));
    }
    return lines;
}

// One block of a sprite description.
struct SpriteBlock {
    std::string Master;
    SpriteRect Rect;
    float Width = 0, Height = 0;
    float ScaleX = 1, ScaleY = 1;
};

// Reads blocks until one suits the screen and the language: a block for the running screen
// width is used as written, a general block is scaled to the screen. When none suits, the last
// block read is used; null when the description holds no block.
std::optional<SpriteBlock> ChooseSpriteBlock(TextReader& reader, const TextureSettings& settings) {
    std::optional<SpriteBlock> chosen;
    int resolution = -1;
    bool accepted = false;
    while (!accepted && reader.HasMoreData()) {
        SpriteBlock block;
        if (reader.TestKeyword("ID")) reader.GetInt();
        accepted = true;
        if (reader.TestKeyword("Resolution")) {
            resolution = reader.GetInt();
            accepted = false;
        }
        block.Master = reader.ReadDelimited('"');
        float values[4];
        for (float& value : values) {
            reader.SkipWord();
            value = reader.GetFloat();
        }
        block.Width = values[2];
        block.Height = values[3];
        block.Rect = {values[0], values[0] + block.Width, values[1], values[1] + block.Height};

        if (reader.TestKeyword("Scale")) {
            block.ScaleX = block.ScaleY = reader.GetFloat();
        } else if (reader.TestKeyword("ScaleX")) {
            block.ScaleX = reader.GetFloat();
            if (reader.TestKeyword("ScaleY")) block.ScaleY = reader.GetFloat();
        } else if (reader.TestKeyword("SetSizeX")) {
            int sizeX = reader.GetInt();
            if (block.Width != 0) block.ScaleX = float(sizeX) / block.Width;
            if (reader.TestKeyword("SetSizeY")) {
                int sizeY = reader.GetInt();
                if (block.Height != 0) block.ScaleY = float(sizeY) / block.Height;
            }
            resolution = 0;
            accepted = true;
        }
        bool fixedScale = reader.TestKeyword("DisableAutoScale");

        if (resolution == settings.ScreenWidth) {
            accepted = true;
        } else {
            resolution = -1;
            if (!fixedScale) {
                block.ScaleX *= float(settings.ScreenWidth) / 800.0f;
                block.ScaleY *= float(settings.ScreenHeight) / 600.0f;
            }
        }
        if (reader.TestKeyword("Language") && reader.ReadWord() != settings.Language) {
            accepted = false;
            resolution = -1;
        }
        chosen = std::move(block);
    }
    return chosen;
}

}  // namespace

std::unique_ptr<TextureResource> TextureLoader::Load(std::string_view name,
                                                     const TextureResource::PictureSource& source,
                                                     int mipLevels) {
    auto resource = std::make_unique<TextureResource>();
    resource->MipLevels = mipLevels;
    std::vector<std::string>& chain = m_Cache.m_LoadChain;
    std::string key = GamePath(name).Key();
    if (chain.size() >= MaxTextureNesting || std::ranges::find(chain, key) != chain.end()) {
        LogMessage(LogLevel::Serious, "Invalid resource {}: it names itself", name);
        MarkFailed(*resource);
        return resource;
    }
    chain.push_back(key);
    std::string kind = KindOf(name);
    if (kind == "IFL") {
        LoadFrameList(*resource, name, source);
    } else if (kind == "W9B") {
        LoadSprite(*resource, name);
    } else {
        resource->Source = source;
        resource->Source->Name = std::string(name);
        LoadPicture(*resource);
    }
    chain.pop_back();
    return resource;
}

void TextureLoader::LoadPicture(TextureResource& resource) {
    const TextureResource::PictureSource& source = *resource.Source;
    std::optional<std::vector<std::uint8_t>> bytes = ReadResource(source.Name);
    if (!bytes) return MarkFailed(resource);  // the lookup has logged it
    std::optional<gfx::Image> image = DecodePicture(*bytes, source.Name);
    if (!image || image->Empty()) {
        LogMessage(LogLevel::Serious, "Invalid resource {}", source.Name);
        return MarkFailed(resource);
    }

    bool tga = KindOf(source.Name) == "TGA";
    Argb colourKey = source.ColourKeyed ? source.ColourKey : 0;
    if (source.ColourKeyed && tga) {
        // A TGA picture carries its own alpha.
        resource.AlphaKnown = true;
        resource.HasAlphaPixels = true;
        colourKey = 0;
    }
    gfx::ApplyColorKey(*image, colourKey);

    int width = image->Width, height = image->Height;
    if (source.MaxSize > 0 && (width > source.MaxSize || height > source.MaxSize)) {
        // Each side is clamped by itself.
        *image = gfx::ResizeImage(*image, std::min(width, source.MaxSize),
                                  std::min(height, source.MaxSize));
    }

    bool alphaIsOwn = tga && FoldCase(source.AlphaName) == FoldCase(source.Name);
    if (!source.ColourKeyed && !source.AlphaName.empty() && !alphaIsOwn) {
        std::optional<std::vector<std::uint8_t>> alphaBytes = ReadResource(source.AlphaName);
        std::optional<gfx::Image> alpha =
            alphaBytes ? DecodePicture(*alphaBytes, source.AlphaName) : std::nullopt;
        if (alpha && !alpha->Empty()) {
            gfx::Image fitted = gfx::ResizeImage(*alpha, image->Width, image->Height);
            for (std::size_t i = 0; i < image->Pixels.size(); ++i) {
                image->Pixels[i] = WithAlpha(image->Pixels[i], BlueOf(fitted.Pixels[i]));
            }
        }
    }

    gfx::TextureDesc desc;
    desc.Width = image->Width;
    desc.Height = image->Height;
    desc.Levels = resource.MipLevels > 0 ? resource.MipLevels : 0;
    gfx::Device& device = m_Cache.Device();
    gfx::TextureId texture = device.CreateTexture(desc, image->Pixels);
    if (!texture) {
        LogMessage(LogLevel::Serious, "Invalid resource {}", source.Name);
        return MarkFailed(resource);
    }
    if (desc.Levels != 1) device.GenerateMips(texture);
    resource.Own(device, texture);
    resource.Width = resource.SourceWidth = float(width);
    resource.Height = resource.SourceHeight = float(height);
    resource.ScaleX = resource.ScaleY = 1;
}

void TextureLoader::LoadFrameList(TextureResource& list, std::string_view name,
                                  const TextureResource::PictureSource& source) {
    list.FrameList = true;
    list.Period = 1;
    list.Phase = 0;
    std::optional<std::string> text = ReadTextResource(name, MissingFrameList);
    if (!text) return MarkFailed(list);

    TextReader reader = TextReader::OverMemory(*text, std::string(name));
    if (reader.TestKeyword("Period")) list.Period = reader.GetFloat();
    reader.Commit();
    std::string_view folder = FolderOf(name);
    for (const std::string& line :
         FrameLines(std::string_view(*text).substr(std::min(reader.Offset(), text->size())))) {
        TextureResource::PictureSource frameSource = source;
        frameSource.MaxSize = -1;
        list.Frames.push_back(Load(std::string(folder) + line, frameSource, list.MipLevels));
    }
    if (list.Frames.empty()) {
        LogMessage(LogLevel::Serious, "Invalid resource {}: it names no frame", name);
        return MarkFailed(list);
    }
    list.ShowFrame(*list.Frames[0]);
}

void TextureLoader::LoadSprite(TextureResource& sprite, std::string_view name) {
    std::optional<std::string> text = ReadTextResource(name, MissingSprite);
    if (!text) return MarkFailed(sprite);
    TextReader reader = TextReader::OverMemory(*text, std::string(name));
    std::optional<SpriteBlock> block = ChooseSpriteBlock(reader, m_Cache.Settings());
    if (!block || block->Master.empty()) {
        LogMessage(LogLevel::Serious, "Invalid resource {}: it describes no sprite", name);
        return MarkFailed(sprite);
    }
    TextureResource* master = m_Cache.FindOrLoadColourKeyedTexture(
        std::string(FolderOf(name)) + block->Master, GuiColourKey, 1, -1);
    sprite.Sprite = true;
    sprite.Master = master;
    sprite.Rect = block->Rect;
    sprite.SourceWidth = block->Width;
    sprite.SourceHeight = block->Height;
    sprite.ScaleX = block->ScaleX;
    sprite.ScaleY = block->ScaleY;
    sprite.Width = block->Width * block->ScaleX;
    sprite.Height = block->Height * block->ScaleY;
}

void TextureLoader::MarkFailed(TextureResource& resource) {
    resource.Release();
    resource.Failed = true;
    resource.Sprite = false;
    resource.FrameList = false;
    resource.Master = nullptr;
    resource.Texture = m_Cache.StandByTexture();
    std::optional<gfx::TextureInfo> info = m_Cache.Device().Info(resource.Texture);
    resource.Width = resource.SourceWidth = info ? float(info->Width) : 0;
    resource.Height = resource.SourceHeight = info ? float(info->Height) : 0;
    resource.ScaleX = resource.ScaleY = 1;
}

}  // namespace w9
