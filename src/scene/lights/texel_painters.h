// Adding one dynamic light to one rectangle of a light map: the rectangle is first cut to what
// the light can reach on its plane, the texels it may change are saved so that the painting can
// be taken out again, and the light's colour is added with a saturating 16-bit sum whose excess
// brightens the alpha channel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

struct Light;
struct LightmapPlane;

// Inclusive texel bounds.
struct TexelRect {
    int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
    bool Empty() const { return X1 < X0 || Y1 < Y0; }
    // Touching counts as overlapping.
    bool Overlaps(const TexelRect& other) const {
        return X0 <= other.X1 && other.X0 <= X1 && Y0 <= other.Y1 && other.Y0 <= Y1;
    }
    void Include(const TexelRect& other);
};

// A light map's stored texels: A8R8G8B8 words, or A4R4G4B4 in the low half of each word.
struct TexelSurface {
    std::span<std::uint32_t> Texels;
    int Size = 0;  // texels per side
    bool SixteenBit = false;
    TexelRect Dirty;  // grows by what the painters change or restore
};

// The four far corners of a spot light's lit pyramid, with its apex and axis.
struct SpotFrustum {
    Vector3 Apex{};
    std::array<Vector3, 4> Corners{};
    Vector3 Axis{};
};

// Whether a segment from the light toward a texel is blocked; the painters ask only for
// shadow-casting lights on 32-bit light maps.
using ShadowTest = std::function<bool(const Vector3& from, const Vector3& to)>;

// One rectangle of a light's painting: its bounds, its plane, and the texels it covered before
// the light was added (none until painted).
struct PaintRect {
    TexelRect Bounds;
    const LightmapPlane* Plane = nullptr;
    std::vector<std::uint32_t> Saved;

    // Paints the light; answers whether texels are saved (the rect was reached at all).
    bool Paint(TexelSurface& surface, const Light& light, const SpotFrustum& frustum,
               const ShadowTest& shadow);
    // Writes the saved texels back.
    void Restore(TexelSurface& surface) const;
};

// Adds intensity i of a light of colour (r, g, b) to one stored texel.
std::uint32_t AddLightToTexel32(std::uint32_t texel, float i, float r, float g, float b);
std::uint16_t AddLightToTexel16(std::uint16_t texel, float i, float r, float g, float b);

}  // namespace w9
