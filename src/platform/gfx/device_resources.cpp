// The device's textures, buffers and programs: CPU copies kept here, mirrored by the back end.
#include <algorithm>
#include <cstring>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"
#include "platform/gfx/draw_batcher.h"

namespace w9::gfx {

namespace {

Rect Clipped(const Rect& rect, int width, int height) {
    return {std::clamp(rect.Left, 0, width), std::clamp(rect.Top, 0, height),
            std::clamp(rect.Right, 0, width), std::clamp(rect.Bottom, 0, height)};
}

}  // namespace

TextureId Device::CreateTexture(const TextureDesc& desc, std::span<const Color> level0) {
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > Device::MaxTextureSide ||
        desc.Height > Device::MaxTextureSide) {
        return {};
    }
    if (desc.Usage == TextureUsage::RenderTarget && m_RenderTargetShortage) return {};
    TextureData texture;
    texture.Desc = desc;
    int fullChain = LevelCountFor(desc.Width, desc.Height);
    int levels = desc.Levels <= 0 ? fullChain : std::min(desc.Levels, fullChain);
    if (desc.Usage == TextureUsage::RenderTarget) levels = 1;
    texture.Desc.Levels = levels;
    int width = desc.Width, height = desc.Height;
    for (int level = 0; level < levels; ++level) {
        texture.Levels.emplace_back(width, height);
        texture.Dirty.emplace_back();
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    std::size_t pixels = std::min(level0.size(), texture.Levels[0].Pixels.size());
    std::copy_n(level0.begin(), pixels, texture.Levels[0].Pixels.begin());
    TextureId id = m_Resources->Textures.Add(std::move(texture));
    if (!m_Backend->CreateTexture(id, *m_Resources->Textures.Find(id))) {
        m_Resources->Textures.Remove(id);
        return {};
    }
    return id;
}

void Device::Destroy(TextureId texture) {
    if (!m_Resources->Textures.Find(texture)) return;
    Flush();
    for (TextureId& bound : m_State.Textures) {
        if (bound == texture) bound = {};
    }
    for (int unit = 0; unit < TextureUnitCount; ++unit) m_Changed.AddTexture(unit);
    if (m_Target == texture) SetRenderTarget({}, true);
    if (m_TargetDepth == texture) SetRenderTarget(m_Target, TextureId{});
    m_Backend->DestroyTexture(texture);
    m_Resources->Textures.Remove(texture);
}

std::optional<TextureInfo> Device::Info(TextureId texture) const {
    const TextureData* data = m_Resources->Textures.Find(texture);
    if (!data) return std::nullopt;
    return TextureInfo{data->Desc.Width, data->Desc.Height, data->Desc.Levels, data->Desc.Usage};
}

PixelView<const Color> Device::Pixels(TextureId texture, int level) const {
    const TextureData* data = m_Resources->Textures.Find(texture);
    if (!data || level < 0 || level >= int(data->Levels.size())) return {};
    const Image& image = data->Levels[level];
    return {image.Pixels, image.Width, image.Height};
}

PixelView<Color> Device::EditPixels(TextureId texture, int level, const Rect& dirty) {
    TextureData* data = m_Resources->Textures.Find(texture);
    if (!data || level < 0 || level >= int(data->Levels.size())) return {};
    Flush();  // what is gathered was drawn with the old pixels
    Image& image = data->Levels[level];
    Unite(data->Dirty[level], Clipped(dirty, image.Width, image.Height));
    return {image.Pixels, image.Width, image.Height};
}

PixelView<Color> Device::EditPixels(TextureId texture, int level) {
    return EditPixels(texture, level, {0, 0, Device::MaxTextureSide, Device::MaxTextureSide});
}

void Device::GenerateMips(TextureId texture) {
    TextureData* data = m_Resources->Textures.Find(texture);
    if (!data) return;
    Flush();
    for (std::size_t level = 1; level < data->Levels.size(); ++level) {
        data->Levels[level] = HalveImage(data->Levels[level - 1]);
        const Image& image = data->Levels[level];
        Unite(data->Dirty[level], {0, 0, image.Width, image.Height});
    }
}

void Device::UploadDirty(TextureId texture) {
    TextureData* data = m_Resources->Textures.Find(texture);
    if (!data) return;
    for (std::size_t level = 0; level < data->Levels.size(); ++level) {
        if (!data->Dirty[level]) continue;
        m_Backend->UploadTexture(texture, *data, int(level), *data->Dirty[level]);
        data->Dirty[level].reset();
        ++m_Stats.TextureUploads;
    }
}

VertexBufferId Device::CreateVertexBuffer(const VertexBufferDesc& desc) {
    if (desc.Bytes == 0 || StrideOf(desc.Format) == 0) return {};
    BufferData buffer;
    buffer.Bytes.resize(desc.Bytes);
    buffer.Format = desc.Format;
    buffer.Usage = desc.Usage;
    VertexBufferId id = m_Resources->VertexBuffers.Add(std::move(buffer));
    m_Backend->CreateBuffer(id, *m_Resources->VertexBuffers.Find(id));
    return id;
}

void Device::Destroy(VertexBufferId buffer) {
    if (!m_Resources->VertexBuffers.Find(buffer)) return;
    if (m_Stream == buffer) m_Stream = {};
    m_Backend->DestroyBuffer(buffer);
    m_Resources->VertexBuffers.Remove(buffer);
}

void Device::WriteVertices(VertexBufferId buffer, std::uint32_t offset,
                           std::span<const std::byte> data) {
    BufferData* target = m_Resources->VertexBuffers.Find(buffer);
    if (!target || offset >= target->Bytes.size()) return;
    std::size_t bytes = std::min(data.size(), target->Bytes.size() - offset);
    std::memcpy(target->Bytes.data() + offset, data.data(), bytes);
    target->MarkDirty(offset, offset + bytes);
}

std::span<const std::byte> Device::Vertices(VertexBufferId buffer) const {
    const BufferData* data = m_Resources->VertexBuffers.Find(buffer);
    if (!data) return {};
    return data->Bytes;
}

IndexBufferId Device::CreateIndexBuffer(const IndexBufferDesc& desc) {
    if (desc.Count == 0) return {};
    BufferData buffer;
    buffer.Bytes.resize(std::size_t(desc.Count) * (desc.Format == IndexFormat::U16 ? 2 : 4));
    buffer.Indices = desc.Format;
    buffer.Usage = desc.Usage;
    IndexBufferId id = m_Resources->IndexBuffers.Add(std::move(buffer));
    m_Backend->CreateBuffer(id, *m_Resources->IndexBuffers.Find(id));
    return id;
}

void Device::Destroy(IndexBufferId buffer) {
    if (!m_Resources->IndexBuffers.Find(buffer)) return;
    if (m_Indices == buffer) m_Indices = {};
    m_Backend->DestroyBuffer(buffer);
    m_Resources->IndexBuffers.Remove(buffer);
}

template <class Index>
static void WriteIndexWords(BufferData* target, std::uint32_t first,
                            std::span<const Index> indices) {
    if (!target) return;
    std::size_t size = target->Indices == IndexFormat::U16 ? 2 : 4;
    std::size_t count = target->Bytes.size() / size;
    if (first >= count) return;
    std::size_t n = std::min(indices.size(), count - first);
    for (std::size_t i = 0; i < n; ++i) {
        std::byte* at = target->Bytes.data() + (first + i) * size;
        if (size == 2) {
            auto value = std::uint16_t(indices[i]);
            std::memcpy(at, &value, 2);
        } else {
            auto value = std::uint32_t(indices[i]);
            std::memcpy(at, &value, 4);
        }
    }
    target->MarkDirty(first * size, (first + n) * size);
}

void Device::WriteIndices(IndexBufferId buffer, std::uint32_t first,
                          std::span<const std::uint16_t> indices) {
    WriteIndexWords(m_Resources->IndexBuffers.Find(buffer), first, indices);
}

void Device::WriteIndices(IndexBufferId buffer, std::uint32_t first,
                          std::span<const std::uint32_t> indices) {
    WriteIndexWords(m_Resources->IndexBuffers.Find(buffer), first, indices);
}

ProgramId Device::CreateProgram(const ProgramDesc& desc, std::string& error) {
    ProgramId id = m_Resources->Programs.Add(ProgramData{desc});
    if (!m_Backend->CreateProgram(id, desc, error)) {
        m_Resources->Programs.Remove(id);
        return {};
    }
    return id;
}

void Device::Destroy(ProgramId program) {
    if (!m_Resources->Programs.Find(program)) return;
    Flush();
    if (m_State.Program == program) m_State.Program = {};
    m_Backend->DestroyProgram(program);
    m_Resources->Programs.Remove(program);
}

}  // namespace w9::gfx
