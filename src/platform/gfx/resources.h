// The device's resources as the CPU keeps them: every texture level, buffer and program
// source, with what has changed since the back end last saw it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/handle_pool.h"
#include "platform/gfx/image.h"

namespace w9::gfx {

// Grows `into` to hold `rect` as well.
void Unite(std::optional<Rect>& into, const Rect& rect);

struct TextureData {
    TextureDesc Desc;
    std::vector<Image> Levels;
    std::vector<std::optional<Rect>> Dirty;  // per level, not yet uploaded
};

struct BufferData {
    std::vector<std::byte> Bytes;
    VertexFormat Format = VertexFormat::None;  // vertex buffers
    IndexFormat Indices = IndexFormat::U16;    // index buffers
    BufferUsage Usage = BufferUsage::Static;
    std::size_t DirtyBegin = 0, DirtyEnd = 0;  // bytes not yet uploaded
    void MarkDirty(std::size_t begin, std::size_t end);
};

struct ProgramData {
    ProgramDesc Desc;
};

struct Resources {
    HandlePool<TextureId, TextureData> Textures;
    HandlePool<VertexBufferId, BufferData> VertexBuffers;
    HandlePool<IndexBufferId, BufferData> IndexBuffers;
    HandlePool<ProgramId, ProgramData> Programs;
};

int LevelCountFor(int width, int height);

}  // namespace w9::gfx
