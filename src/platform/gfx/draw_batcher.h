// Gathers the vertices of consecutive user draws that share state into one list with 32-bit
// indices, so that the game's many one-quad draws reach the back end as a few calls. Strips and
// fans become triangle lists, line strips line lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/backend.h"

namespace w9::gfx {

// The list kind a primitive is merged as.
Primitive ListKindOf(Primitive kind);

// Appends to `out` the list indices of `count` vertices drawn as `kind`, offset by `base`.
// `indices`, when given, picks the vertices.
void AppendListIndices(Primitive kind, std::uint32_t count, std::span<const std::uint16_t> indices,
                       std::uint32_t base, std::vector<std::uint32_t>& out);

class DrawBatcher {
public:
    static constexpr std::size_t MaxBytes = std::size_t(4) << 20;

    bool Empty() const { return m_Indices.empty(); }
    bool CanJoin(Primitive kind, VertexFormat format, std::size_t vertexBytes) const;
    void Add(Primitive kind, VertexFormat format, std::span<const std::byte> vertices,
             std::span<const std::uint16_t> indices);
    DrawCall Call() const;
    void Clear();

private:
    Primitive m_Kind = Primitive::TriangleList;
    VertexFormat m_Format = VertexFormat::None;
    std::uint32_t m_VertexCount = 0;
    std::vector<std::byte> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
};

}  // namespace w9::gfx
