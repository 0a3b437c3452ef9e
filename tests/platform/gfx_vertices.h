// Vertex layouts that graphics tests and benchmarks draw with.
#pragma once

#include "platform/gfx/types.h"
#include "platform/gfx/vertex_format.h"

namespace w9::gfx {

// Pre-transformed: pixels, depth 0..1, reciprocal w; a colour and one coordinate set.
struct ScreenVertex {
    float X, Y, Z, Rhw;
    Color Diffuse;
    float U, V;
};
constexpr VertexFormat ScreenFormat =
    VertexFormat::PositionTransformed | VertexFormat::Diffuse | VertexFormat::Tex1;

struct LitVertex {
    float X, Y, Z;
    float Nx, Ny, Nz;
};
constexpr VertexFormat LitFormat = VertexFormat::Position | VertexFormat::Normal;

struct LitTexturedVertex {
    float X, Y, Z;
    float Nx, Ny, Nz;
    float U, V;
};
constexpr VertexFormat LitTexturedFormat =
    VertexFormat::Position | VertexFormat::Normal | VertexFormat::Tex1;

struct ColorVertex {
    float X, Y, Z;
    Color Diffuse;
};
constexpr VertexFormat ColorFormat = VertexFormat::Position | VertexFormat::Diffuse;

}  // namespace w9::gfx
