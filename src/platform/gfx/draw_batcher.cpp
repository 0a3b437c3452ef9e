#include "platform/gfx/draw_batcher.h"

namespace w9::gfx {

Primitive ListKindOf(Primitive kind) {
    switch (kind) {
        case Primitive::PointList: return Primitive::PointList;
        case Primitive::LineList:
        case Primitive::LineStrip: return Primitive::LineList;
        default: return Primitive::TriangleList;
    }
}

void AppendListIndices(Primitive kind, std::uint32_t count, std::span<const std::uint16_t> indices,
                       std::uint32_t base, std::vector<std::uint32_t>& out) {
    auto at = [&](std::uint32_t i) { return base + (indices.empty() ? i : indices[i]); };
    std::uint32_t primitives = PrimitivesFor(kind, count);
    switch (kind) {
        case Primitive::PointList:
        case Primitive::LineList:
        case Primitive::TriangleList:
            for (std::uint32_t i = 0; i < VerticesFor(kind, primitives); ++i) out.push_back(at(i));
            break;
        case Primitive::LineStrip:
            for (std::uint32_t i = 0; i < primitives; ++i) {
                out.push_back(at(i));
                out.push_back(at(i + 1));
            }
            break;
        case Primitive::TriangleStrip:
            // Every second triangle of a strip winds the other way; swapping its first two
            // corners keeps the winding of the strip.
            for (std::uint32_t i = 0; i < primitives; ++i) {
                bool odd = (i & 1) != 0;
                out.push_back(at(odd ? i + 1 : i));
                out.push_back(at(odd ? i : i + 1));
                out.push_back(at(i + 2));
            }
            break;
        case Primitive::TriangleFan:
            for (std::uint32_t i = 0; i < primitives; ++i) {
                out.push_back(at(0));
                out.push_back(at(i + 1));
                out.push_back(at(i + 2));
            }
            break;
    }
}

bool DrawBatcher::CanJoin(Primitive kind, VertexFormat format, std::size_t vertexBytes) const {
    if (Empty()) return true;
    return ListKindOf(kind) == m_Kind && format == m_Format &&
           m_Vertices.size() + vertexBytes <= MaxBytes;
}

void DrawBatcher::Add(Primitive kind, VertexFormat format, std::span<const std::byte> vertices,
                      std::span<const std::uint16_t> indices) {
    if (Empty()) {
        m_Kind = ListKindOf(kind);
        m_Format = format;
    }
    auto stride = std::uint32_t(StrideOf(format));
    auto vertexCount = std::uint32_t(vertices.size() / stride);
    std::uint32_t count = indices.empty() ? vertexCount : std::uint32_t(indices.size());
    AppendListIndices(kind, count, indices, m_VertexCount, m_Indices);
    m_Vertices.insert(m_Vertices.end(), vertices.begin(),
                      vertices.begin() + std::size_t(vertexCount) * stride);
    m_VertexCount += vertexCount;
}

DrawCall DrawBatcher::Call() const {
    DrawCall call;
    call.Kind = m_Kind;
    call.Format = m_Format;
    call.Vertices = m_Vertices;
    call.Indices = m_Indices;
    call.Count = std::uint32_t(m_Indices.size());
    return call;
}

void DrawBatcher::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_VertexCount = 0;
}

}  // namespace w9::gfx
