// Flexible vertex formats: which components a vertex carries, in this fixed order, each as
// floats except the colours (one A8R8G8B8 word each): position (x, y, z) or pre-transformed
// position (x, y, z, 1/w in pixels), normal, diffuse colour, specular colour, then 0 to 3
// texture coordinate sets of two floats. The stored values are the ones the game's data use.
#pragma once

#include <cstdint>

namespace w9::gfx {

enum class VertexFormat : std::uint32_t {
    None = 0,
    Position = 0x002,             // x, y, z
    PositionTransformed = 0x004,  // x, y in pixels, z in 0..1, reciprocal w
    Normal = 0x010,
    Diffuse = 0x040,
    Specular = 0x080,
    Tex1 = 0x100,
    Tex2 = 0x200,
    Tex3 = 0x300,
};

constexpr VertexFormat operator|(VertexFormat a, VertexFormat b) {
    return VertexFormat(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool Has(VertexFormat format, VertexFormat part) {
    return (std::uint32_t(format) & std::uint32_t(part)) == std::uint32_t(part);
}

constexpr std::uint32_t TexCoordSets(VertexFormat format) {
    return (std::uint32_t(format) >> 8) & 0xF;
}

// Where each component lies within one vertex, in bytes; -1 when absent.
struct VertexLayout {
    int Position = -1;
    int PositionFloats = 0;  // 3, or 4 for pre-transformed
    int Normal = -1;
    int Diffuse = -1;
    int Specular = -1;
    int TexCoord[3] = {-1, -1, -1};
    int Stride = 0;
};

VertexLayout LayoutOf(VertexFormat format);

constexpr int StrideOf(VertexFormat format) {
    int stride = 0;
    if (Has(format, VertexFormat::PositionTransformed))
        stride += 16;
    else if (Has(format, VertexFormat::Position))
        stride += 12;
    if (Has(format, VertexFormat::Normal)) stride += 12;
    if (Has(format, VertexFormat::Diffuse)) stride += 4;
    if (Has(format, VertexFormat::Specular)) stride += 4;
    return stride + int(TexCoordSets(format)) * 8;
}

}  // namespace w9::gfx
