// The small value types of the graphics layer: colours as A8R8G8B8 words, vectors, matrices in
// the row-vector convention (a point is transformed as p * M, translation in the last row),
// rectangles and the primitive kinds that draw calls take.
#pragma once

#include <array>
#include <cstdint>

namespace w9::gfx {

// A colour as one A8R8G8B8 word: alpha in the top byte, blue in the low one.
using Color = std::uint32_t;

constexpr Color MakeColor(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t AlphaOf(Color c) { return c >> 24; }
constexpr std::uint32_t RedOf(Color c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t GreenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t BlueOf(Color c) { return c & 0xFF; }

// A colour with float channels, as lights and materials use them (1.0 is full intensity).
struct ColorF {
    float R = 0, G = 0, B = 0, A = 0;
    friend bool operator==(const ColorF&, const ColorF&) = default;
};

struct Float2 {
    float X = 0, Y = 0;
    friend bool operator==(const Float2&, const Float2&) = default;
};

struct Float3 {
    float X = 0, Y = 0, Z = 0;
    friend bool operator==(const Float3&, const Float3&) = default;
};

struct Float4 {
    float X = 0, Y = 0, Z = 0, W = 0;
    friend bool operator==(const Float4&, const Float4&) = default;
};

// Row-major 4 x 4 matrix; M[row * 4 + column].
struct Matrix4 {
    std::array<float, 16> M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4 Identity() { return {}; }
    float& operator()(int row, int column) { return M[row * 4 + column]; }
    float operator()(int row, int column) const { return M[row * 4 + column]; }
    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
// The row vector (x, y, z, 1) times m.
Float4 TransformPoint(const Float3& p, const Matrix4& m);

// A pixel rectangle; Right and Bottom are exclusive.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The area of a render target drawn into. Depth maps to MinZ..MaxZ within 0..1.
struct Viewport {
    int X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0, MaxZ = 1;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// Stored values are the primitive numbers the game's drawing code uses.
enum class Primitive : std::uint8_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Vertices used by `count` primitives of a kind, and primitives made of `vertices` vertices.
std::uint32_t VerticesFor(Primitive kind, std::uint32_t count);
std::uint32_t PrimitivesFor(Primitive kind, std::uint32_t vertices);

}  // namespace w9::gfx
