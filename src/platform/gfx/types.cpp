#include "platform/gfx/types.h"

#include "platform/gfx/vertex_format.h"

namespace w9::gfx {

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
            result(row, column) = sum;
        }
    }
    return result;
}

Float4 TransformPoint(const Float3& p, const Matrix4& m) {
    return {p.X * m(0, 0) + p.Y * m(1, 0) + p.Z * m(2, 0) + m(3, 0),
            p.X * m(0, 1) + p.Y * m(1, 1) + p.Z * m(2, 1) + m(3, 1),
            p.X * m(0, 2) + p.Y * m(1, 2) + p.Z * m(2, 2) + m(3, 2),
            p.X * m(0, 3) + p.Y * m(1, 3) + p.Z * m(2, 3) + m(3, 3)};
}

std::uint32_t VerticesFor(Primitive kind, std::uint32_t count) {
    if (count == 0) return 0;
    switch (kind) {
        case Primitive::PointList: return count;
        case Primitive::LineList: return count * 2;
        case Primitive::LineStrip: return count + 1;
        case Primitive::TriangleList: return count * 3;
        case Primitive::TriangleStrip:
        case Primitive::TriangleFan: return count + 2;
    }
    return 0;
}

std::uint32_t PrimitivesFor(Primitive kind, std::uint32_t vertices) {
    switch (kind) {
        case Primitive::PointList: return vertices;
        case Primitive::LineList: return vertices / 2;
        case Primitive::LineStrip: return vertices > 1 ? vertices - 1 : 0;
        case Primitive::TriangleList: return vertices / 3;
        case Primitive::TriangleStrip:
        case Primitive::TriangleFan: return vertices > 2 ? vertices - 2 : 0;
    }
    return 0;
}

VertexLayout LayoutOf(VertexFormat format) {
    VertexLayout layout;
    int offset = 0;
    if (Has(format, VertexFormat::PositionTransformed)) {
        layout.Position = offset;
        layout.PositionFloats = 4;
        offset += 16;
    } else if (Has(format, VertexFormat::Position)) {
        layout.Position = offset;
        layout.PositionFloats = 3;
        offset += 12;
    }
    if (Has(format, VertexFormat::Normal)) {
        layout.Normal = offset;
        offset += 12;
    }
    if (Has(format, VertexFormat::Diffuse)) {
        layout.Diffuse = offset;
        offset += 4;
    }
    if (Has(format, VertexFormat::Specular)) {
        layout.Specular = offset;
        offset += 4;
    }
    for (std::uint32_t set = 0; set < TexCoordSets(format) && set < 3; ++set) {
        layout.TexCoord[set] = offset;
        offset += 8;
    }
    layout.Stride = offset;
    return layout;
}

}  // namespace w9::gfx
