// The sun as the sky draws it: a disc and its glow at the sun, and four lens ghosts strung along
// the line from the sun through the middle of the view, tinted by the hour.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/math/colour.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

class TextureCache;
class TextureResource;

// One piece of the flare: its picture (an alpha mask), its size as a share of the flare scale,
// its alpha (0..255) and where it stands between the point ahead of the camera (0) and the sun (1).
struct FlareElement {
    TextureResource* Texture = nullptr;
    float Size = 1.0f;
    float Alpha = 255.0f;
    float Fraction = 0.0f;
};

// What the flares read of the frame; positions are relative to the camera.
struct FlareView {
    Vector3 Sun{};  // the sun's current position
    Vector3 Look{0, 0, 1};
    Matrix4 View;  // the camera's rotation (its first two columns: right and up)
    float Elevation = -1;
    float Daylight = 0;
    // Whether nothing hides the camera-relative point; empty: nothing does.
    std::function<bool(const Vector3&)> Unhidden;
};

// A flare piece to draw: where, how big (half the side), in what colour, and whether the depth
// buffer may hide it.
struct FlareQuad {
    int Element = 0;
    Vector3 Centre{};
    float HalfSize = 0;
    Argb Colour = 0;
    bool DepthTest = true;
};

class SkySun {
public:
    static constexpr int ElementCount = 6;

    // The pictures (none without a cache) and their sizes for the sky's scale.
    void Load(TextureCache* textures, float skyScale);
    const std::array<FlareElement, ElementCount>& Elements() const { return m_Elements; }

    // The pieces of this frame in drawing order: none with the sun behind the camera or far below
    // the horizon, no ghosts once the glow is hidden.
    std::vector<FlareQuad> Layout(const FlareView& view) const;

private:
    std::array<FlareElement, ElementCount> m_Elements{};
    float m_Intensity = 1.0f;
};

// The sun's tint: deep orange near the horizon, pale yellow by day.
void SunTint(float daylight, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);

}  // namespace w9
