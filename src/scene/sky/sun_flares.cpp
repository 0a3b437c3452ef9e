#include "scene/sky/sun_flares.h"

#include <cmath>
#include <vector>

#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

// Distance ahead of the camera of the point the ghosts line up through.
constexpr float GhostReach = 350;
constexpr float SizeScale = 270;

struct ElementRow {
    const char* Picture;
    float Size;  // share of the flare scale
    float Alpha;
    float Fraction;
};
constexpr ElementRow Rows[SkySun::ElementCount] = {
    {"bmp\\SkySet\\SunFlare0.tga", 0.35f, 150, 1.0f},
    {"bmp\\SkySet\\SunFlare1.tga", 0.35f, 110, 1.0f},
    {"bmp\\SkySet\\SunFlare2.tga", 0.6f, 32, 0.6f},
    {"bmp\\SkySet\\SunFlare3.tga", 0.6f, 50, 0.15f},
    {"bmp\\SkySet\\SunFlare4.tga", 0.6f, 24, 0.4f},
    {"bmp\\SkySet\\SunFlare5.tga", 0.5f, 24, -0.02f},
};

}  // namespace

void SunTint(float daylight, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    ColorHSV colour;
    colour.SetRgba(255, 255, 255, 255);
    colour.SetSaturation(0.5f + 0.45f * (1 - daylight));
    colour.SetValue(1);
    colour.SetHue(10 + 53 * daylight);
    r = static_cast<std::uint8_t>(colour.R());
    g = static_cast<std::uint8_t>(colour.G());
    b = static_cast<std::uint8_t>(colour.B());
}

void SkySun::Load(TextureCache* textures, float skyScale) {
    float scale = skyScale * 0.4f;
    for (int i = 0; i < ElementCount; ++i) {
        FlareElement& element = m_Elements[i];
        element.Texture = textures ? textures->GetTexture(Rows[i].Picture, {}, true) : nullptr;
        if (element.Texture) element.Texture->Pinned = true;  // the cache's sweep leaves it
        element.Size = scale * Rows[i].Size;
        element.Alpha = Rows[i].Alpha;
        element.Fraction = Rows[i].Fraction;
    }
}

std::vector<FlareQuad> SkySun::Layout(const FlareView& view) const {
    std::vector<FlareQuad> quads;
    float d = Length(view.Sun);
    if (d <= 0) return quads;
    Vector3 s = view.Sun / d;
    float c = Dot(view.Look, s);
    if (c <= 0 || view.Elevation <= -0.5f) return quads;
    std::uint8_t r, g, b;
    SunTint(view.Daylight, r, g, b);
    bool visible = true;
    for (int i = 0; i < ElementCount; ++i) {
        const FlareElement& element = m_Elements[i];
        float p = element.Fraction;
        FlareQuad quad;
        quad.Element = i;
        quad.Centre = s * (p * d) + view.Look * (GhostReach * (1 - p));
        float alpha = std::trunc(c * element.Alpha * m_Intensity);
        float h = SizeScale * element.Size * c;
        if (i < 2) {
            // The disc and its glow are the sun; the depth buffer hides them behind the level.
            visible = !view.Unhidden || view.Unhidden(quad.Centre);
            alpha = 255;
            h *= 1 + 1.1f * (1 - view.Daylight);
        } else if (!visible) {
            break;  // no ghosts of a sun that is hidden or off the screen
        }
        quad.HalfSize = h * 0.5f;
        quad.DepthTest = i < 2;
        quad.Colour = MakeArgb(static_cast<std::uint8_t>(alpha), r, g, b);
        quads.push_back(quad);
    }
    return quads;
}

}  // namespace w9
