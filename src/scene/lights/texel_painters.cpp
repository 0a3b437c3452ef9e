#include "scene/lights/texel_painters.h"

#include <algorithm>
#include <cmath>

#include "scene/light_maps/light_map_plane.h"
#include "scene/lights/light.h"

namespace w9 {
namespace {

constexpr float SpotThreshold = 1.0f / 255.0f;
constexpr float ShadowClearance = 0.02f;
constexpr int SmallPlaneTexels = 4;

struct Channels {
    std::uint32_t A, R, G, B;  // widened to 16 bits
};

// The light's share of one channel, saturated: intensities above full colour stay bright.
std::uint32_t Share(float i, float l) {
    float a = std::trunc(i * l * 65535.0f);
    return static_cast<std::uint32_t>(std::clamp(a, 0.0f, 65535.0f));
}

Channels Add(Channels c, float i, float r, float g, float b) {
    std::uint32_t* channel[3] = {&c.R, &c.G, &c.B};
    std::uint32_t share[3] = {Share(i, r), Share(i, g), Share(i, b)};
    std::uint32_t alphaSum = 0;
    for (int k = 0; k < 3; ++k) {
        std::uint32_t s = *channel[k] + share[k];
        std::uint32_t overflow = s > 65535 ? s - 65535 : 0;
        *channel[k] = std::min<std::uint32_t>(s, 65535);
        alphaSum += std::min<std::uint32_t>(c.A + overflow, 65535);
    }
    c.A = alphaSum / 3;
    return c;
}

float Angle(float cosine) { return std::acos(std::clamp(cosine, -1.0f, 1.0f)); }

// The share of a spot light's strength at an angle from its axis.
float SpotFactor(const Light& light, float angle) {
    if (angle <= light.Theta) return 1;
    return 1 - (angle - light.Theta) / (light.Phi - light.Theta);
}

std::uint32_t& TexelAt(TexelSurface& surface, int x, int y) {
    return surface.Texels[std::size_t(y) * std::size_t(surface.Size) + std::size_t(x)];
}

void AddToTexel(TexelSurface& surface, int x, int y, float i, const Light& light) {
    std::uint32_t& texel = TexelAt(surface, x, y);
    const LightColour& c = light.Diffuse;
    if (surface.SixteenBit)
        texel = AddLightToTexel16(std::uint16_t(texel), i, c.R, c.G, c.B);
    else
        texel = AddLightToTexel32(texel, i, c.R, c.G, c.B);
}

void SaveRect(TexelSurface& surface, const TexelRect& r, std::vector<std::uint32_t>& saved) {
    saved.clear();
    saved.reserve(std::size_t(r.X1 - r.X0 + 1) * std::size_t(r.Y1 - r.Y0 + 1));
    for (int y = r.Y0; y <= r.Y1; ++y)
        for (int x = r.X0; x <= r.X1; ++x) saved.push_back(TexelAt(surface, x, y));
}

// Bounds that leave the light map (a damaged plane, a plane the loader could not clip) are
// clipped to it; answers whether anything is left.
bool ClipToSurface(TexelRect& r, const TexelSurface& surface) {
    r.X0 = std::max(r.X0, 0);
    r.Y0 = std::max(r.Y0, 0);
    r.X1 = std::min(r.X1, surface.Size - 1);
    r.Y1 = std::min(r.Y1, surface.Size - 1);
    return !r.Empty();
}

Vector3 TexelCentre(const LightmapPlane& plane, int x, int y) {
    return plane.Origin + plane.UStep * (float(x) - plane.Left + 0.5f) +
           plane.VStep * (float(y) - plane.Top + 0.5f);
}

bool PaintPoint(PaintRect& rect, TexelSurface& surface, const Light& light) {
    const LightmapPlane& plane = *rect.Plane;
    TexelRect& r = rect.Bounds;
    Vector3 e = light.Position - plane.Origin;
    float uL = Dot(e, plane.UGradient), vL = Dot(e, plane.VGradient), dn = Dot(e, plane.Normal);
    float q = std::sqrt(std::max(light.Range * light.Range - dn * dn, 0.0f));
    float left = uL - q / plane.UStepLength, top = vL - q / plane.VStepLength;
    if (left > 0) r.X0 = int(std::trunc(left + plane.Left));
    if (top > 0) r.Y0 = int(std::trunc(top + plane.Top));
    r.X1 = std::min(r.X1, int(std::trunc(2 * uL + plane.Left - left)));
    r.Y1 = std::min(r.Y1, int(std::trunc(2 * vL + plane.Top - top)));
    if (r.Empty() || !ClipToSurface(r, surface)) return false;
    surface.Dirty.Include(r);
    SaveRect(surface, r, rect.Saved);
    for (int y = r.Y0; y <= r.Y1; ++y) {
        for (int x = r.X0; x <= r.X1; ++x) {
            Vector3 l = e - plane.UStep * (float(x) - plane.Left + 0.5f) -
                        plane.VStep * (float(y) - plane.Top + 0.5f);
            float d = NormalizeVectorFastLength(l);
            float k = Dot(l, plane.Normal);
            if (d < light.Range && k > 0)
                AddToTexel(surface, x, y, k * (light.Range - d) / light.Range, light);
        }
    }
    return true;
}

// Cuts the rect to where the spot's pyramid meets the plane; false when it misses it.
bool CutToFootprint(PaintRect& rect, const SpotFrustum& frustum) {
    const LightmapPlane& plane = *rect.Plane;
    const std::array<Vector3, 4>& c = frustum.Corners;
    const std::pair<Vector3, Vector3> segments[8] = {
        {frustum.Apex, c[0]}, {frustum.Apex, c[1]}, {frustum.Apex, c[2]}, {frustum.Apex, c[3]},
        {c[0], c[1]},         {c[0], c[3]},         {c[2], c[1]},         {c[2], c[3]}};
    float umin = 1e30f, umax = -1e30f, vmin = 1e30f, vmax = -1e30f;
    bool hit = false;
    for (const auto& [from, to] : segments) {
        Vector3 t = to - from;
        float den = Dot(t, plane.Normal);
        if (den > -0.000001f && den < 0.000001f) continue;
        float f = -Dot(from - plane.Origin, plane.Normal) / den;
        if (f < 0 || f > 1) continue;
        Vector3 h = from + t * f - plane.Origin;
        float u = Dot(h, plane.UGradient), v = Dot(h, plane.VGradient);
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
        hit = true;
    }
    if (!hit) return false;
    TexelRect& r = rect.Bounds;
    if (umin > 0) r.X0 = int(std::floor(umin) + plane.Left);
    if (vmin > 0) r.Y0 = int(std::floor(vmin) + plane.Top);
    if (umax + plane.Left < float(r.X1)) r.X1 = int(std::ceil(umax + plane.Left));
    if (vmax + plane.Top < float(r.Y1)) r.Y1 = int(std::ceil(vmax + plane.Top));
    return !r.Empty();
}

bool PaintSpot(PaintRect& rect, TexelSurface& surface, const Light& light,
               const SpotFrustum& frustum, const ShadowTest& shadow) {
    const LightmapPlane& plane = *rect.Plane;
    TexelRect& r = rect.Bounds;
    if ((plane.Width > SmallPlaneTexels || plane.Height > SmallPlaneTexels) &&
        !CutToFootprint(rect, frustum))
        return false;
    if (!ClipToSurface(r, surface)) return false;
    SaveRect(surface, r, rect.Saved);
    bool shadows = light.CastsShadows && !surface.SixteenBit && shadow;
    TexelRect touched{r.X1 + 1, r.Y1 + 1, r.X0 - 1, r.Y0 - 1};
    for (int y = r.Y0; y <= r.Y1; ++y) {
        for (int x = r.X0; x <= r.X1; ++x) {
            Vector3 l = light.Position - TexelCentre(plane, x, y);
            float d = NormalizeVectorFastLength(l);
            float k = Dot(l, plane.Normal);
            if (!(d < light.Range && k > 0)) continue;
            float angle = Angle(-Dot(l, light.Direction));
            if (angle > light.Phi) continue;
            float i = SpotFactor(light, angle) * (light.Range - d) / light.Range * k;
            if (!(i > SpotThreshold)) continue;
            if (shadows && shadow(light.Position, TexelCentre(plane, x, y) + l * ShadowClearance))
                continue;
            touched.X0 = std::min(touched.X0, x);
            touched.Y0 = std::min(touched.Y0, y);
            touched.X1 = std::max(touched.X1, x);
            touched.Y1 = std::max(touched.Y1, y);
            AddToTexel(surface, x, y, i, light);
        }
    }
    if (touched.Empty()) {
        rect.Saved.clear();
        return false;
    }
    surface.Dirty.Include(touched);
    if (touched.X0 != r.X0 || touched.Y0 != r.Y0 || touched.X1 != r.X1 || touched.Y1 != r.Y1) {
        int width = r.X1 - r.X0 + 1;
        std::vector<std::uint32_t> kept;
        kept.reserve(std::size_t(touched.X1 - touched.X0 + 1) *
                     std::size_t(touched.Y1 - touched.Y0 + 1));
        for (int y = touched.Y0; y <= touched.Y1; ++y)
            for (int x = touched.X0; x <= touched.X1; ++x)
                kept.push_back(rect.Saved[std::size_t(y - r.Y0) * width + (x - r.X0)]);
        rect.Saved = std::move(kept);
        r = touched;
    }
    return true;
}

}  // namespace

void TexelRect::Include(const TexelRect& other) {
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    X0 = std::min(X0, other.X0);
    Y0 = std::min(Y0, other.Y0);
    X1 = std::max(X1, other.X1);
    Y1 = std::max(Y1, other.Y1);
}

std::uint32_t AddLightToTexel32(std::uint32_t texel, float i, float r, float g, float b) {
    Channels c{(texel >> 24 & 0xFF) * 256, (texel >> 16 & 0xFF) * 256, (texel >> 8 & 0xFF) * 256,
               (texel & 0xFF) * 256};
    c = Add(c, i, r, g, b);
    return (c.A >> 8) << 24 | (c.R >> 8) << 16 | (c.G >> 8) << 8 | (c.B >> 8);
}

std::uint16_t AddLightToTexel16(std::uint16_t texel, float i, float r, float g, float b) {
    Channels c{std::uint32_t(texel >> 12 & 0xF) << 12, std::uint32_t(texel >> 8 & 0xF) << 12,
               std::uint32_t(texel >> 4 & 0xF) << 12, std::uint32_t(texel & 0xF) << 12};
    c = Add(c, i, r, g, b);
    return std::uint16_t((c.A >> 12) << 12 | (c.R >> 12) << 8 | (c.G >> 12) << 4 | (c.B >> 12));
}

bool PaintRect::Paint(TexelSurface& surface, const Light& light, const SpotFrustum& frustum,
                      const ShadowTest& shadow) {
    if (!Plane) return false;
    switch (light.Kind) {
        case LightKind::Point: return PaintPoint(*this, surface, light);
        case LightKind::Spot: return PaintSpot(*this, surface, light, frustum, shadow);
        default: return false;
    }
}

void PaintRect::Restore(TexelSurface& surface) const {
    if (Saved.empty()) return;
    surface.Dirty.Include(Bounds);
    std::size_t at = 0;
    for (int y = Bounds.Y0; y <= Bounds.Y1; ++y)
        for (int x = Bounds.X0; x <= Bounds.X1; ++x) TexelAt(surface, x, y) = Saved[at++];
}

}  // namespace w9
