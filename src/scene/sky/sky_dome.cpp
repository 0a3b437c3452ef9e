#include "scene/sky/sky_dome.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/device.h"
#include "scene/sky/dome_tessellation.h"

namespace w9 {
namespace {

constexpr float GlowBaseRadius = 120;
// Vertices below this (times 0.9) give the horizon colours; the dome is clipped 0.8 x it below
// the camera.
constexpr float HorizonLevel = -100;
constexpr float BaseR = 120, BaseG = 124, BaseB = 138, BaseA = 180;

constexpr gfx::VertexFormat DomeFormat =
    gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;

ColorHSV Rgba(float r, float g, float b, float a) {
    ColorHSV colour;
    colour.SetRgba(r, g, b, a);
    return colour;
}

// The heading from the origin to the point, 0..2 pi, as the clock of the map counts it.
float HeadingFromOrigin(const Vector3& p) {
    float h = -std::atan2(p.X, p.Z);
    if (h < 0) h += 2 * std::numbers::pi_v<float>;
    return h;
}

}  // namespace

std::vector<std::int16_t> BuildDomeHeightGrid(float domeHeight, int domeSize, float bottomHeight) {
    std::vector<std::int16_t> grid(DomeGridSide * DomeGridSide);
    float d = domeHeight;
    float e = std::sqrt(d * d - float(domeSize));
    float step = 2 * e / float(DomeGridSide - 1);
    for (int i = 0; i < DomeGridSide; ++i) {
        for (int j = 0; j < DomeGridSide; ++j) {
            float z = float(i) * step - e;
            float x = float(j) * step - e;
            float y = d - (z * z / d + x * x / d) + bottomHeight;
            bool border = i == 0 || j == 0 || i == DomeGridSide - 1 || j == DomeGridSide - 1;
            if (border && y > 0) y = 0;
            grid[i * DomeGridSide + j] = static_cast<std::int16_t>(y);
        }
    }
    return grid;
}

SkyDome::SkyDome() {
    m_GlowColour = Rgba(255, 0, 0, 255);
    m_DomeColour = Rgba(255, 255, 255, 255);
    m_BaseColour = Rgba(BaseR, BaseG, BaseB, BaseA);
    // Until the first day-time recolouring the horizon shows the clear sky.
    m_Horizon.fill(m_BaseColour);
}

void SkyDome::Load(float skyScale, float skySize, float bottomHeight, float maxHeight,
                   const Matrix4& view) {
    m_SkyScale = skyScale;
    int domeSize = static_cast<int>(skyScale * skySize);
    std::vector<std::int16_t> grid =
        BuildDomeHeightGrid(maxHeight * skyScale, domeSize, bottomHeight);
    DomeTessellation mesh = TessellateDome(grid, DomeGridSide, domeSize, view);
    m_Vertices.clear();
    m_Vertices.reserve(mesh.Vertices.size());
    for (const Vector3& p : mesh.Vertices) {
        DomeVertex v;
        v.X = p.X;
        v.Y = p.Y;
        v.Z = p.Z;
        m_Vertices.push_back(v);
    }
    m_RecolourRequested = true;
    m_MinimumBlue = 0;
    m_GlowRadius = GlowBaseRadius * skyScale;
    m_GlowColour = Rgba(255, 0, 0, 255);
    m_RecolourInterval = 10;
    m_BufferStale = true;
}

void SkyDome::UpdateSkyColours(const DomeSun& sun, bool night) {
    float y = sun.Elevation;
    float f = sun.Daylight;
    m_BaseColour = Rgba(BaseR, BaseG, BaseB, BaseA);
    m_GlowRadius = (y * 0.4f + 1) * GlowBaseRadius * m_SkyScale;
    float length = Length(sun.Position);
    Vector3 toSun = length > 0 ? sun.Position / length : Vector3{0, 1, 0};
    m_SkyLight.Direction = -toSun;
    m_SkyLight.Diffuse = {1, 1, 1};
    if (f >= 1) {
        m_GlowFactor = 1;
        m_DomeColour = Rgba(255, 255, 255, 255);
        if (y > 0.8f) {
            m_SkyLight.Diffuse = Vector3{200, 200, 200} / 255;
        } else {
            float d = 0.8f - y;
            m_SkyLight.Diffuse = Vector3{200 + 74 * d, 200 - 10 * d, 200 - 118 * d} / 255;
        }
    } else if (f <= 0) {
        m_SkyLight.Direction = toSun;  // the moon side lights the night
        m_SkyLight.Diffuse = {0.1f, 0.1f, 0.085f};
    } else {
        float a = std::clamp((0.3f + y) / 0.3f * 0.8f, 0.0f, 0.8f);
        float b = std::clamp(y / 0.3f * 0.2f, 0.0f, 0.2f);
        m_GlowFactor = f > 0.5f ? a + b : a;
        m_DomeColour = m_GlowColour;
        m_SkyLight.Diffuse =
            Vector3{237 * f, 195 * std::pow(f, 1.5f), 141 * std::pow(f, 1.6f)} / 255;
    }
    std::fill(std::begin(m_SkyLight.Ambient), std::end(m_SkyLight.Ambient), f * 0.18f + 0.1f);
    if (!night) {
        m_BaseColour.SetValue(m_BaseColour.Value() * m_GlowFactor);
        float s = m_BaseColour.Saturation();
        m_BaseColour.SetSaturation(s + (1 - m_GlowFactor) * (1 - s));
    }
}

Argb SkyDome::ColourVertex(const Vector3& point, const DomeSun& sun, bool nightVision) {
    float dist = Length(point - sun.Position);
    // At the sun itself the glow is full.
    float g = dist > 0 ? (m_GlowRadius / dist) * (m_GlowRadius / dist) : 1e6f;
    float gc = std::clamp(g, 0.0f, 1.0f);
    ColorHSV c = m_BaseColour;
    float s = c.Saturation(), v = c.Value();
    c.SetSaturation(s + (1 - s) * (1 - gc));
    c.SetValue(std::clamp(2 * gc * v, 0.0f, 1.0f));
    float red, green, blue;
    if (sun.Daylight >= 1) {
        red = c.R();
        green = c.G();
        blue = std::clamp(c.B(), m_MinimumBlue, 255.0f);
    } else {
        float k = (1 - m_GlowFactor) * g;
        auto mix = [&](float base, float dome) {
            return base * m_GlowFactor + k * dome * m_GlowFactor;
        };
        red = std::clamp(mix(c.R(), m_DomeColour.R()), 0.0f, 255.0f);
        green = std::clamp(mix(c.G(), m_DomeColour.G()), 0.0f, 255.0f);
        blue = std::clamp(mix(c.B(), m_DomeColour.B()), m_MinimumBlue, 255.0f);
    }
    float alpha = c.A();
    Argb colour;
    auto byte = [](float x) { return static_cast<std::uint8_t>(x); };
    if (nightVision) {
        int sum = std::min(255, int(red) + int(green) + int(blue));
        colour = MakeArgb(byte(alpha), 0, std::uint8_t(sum), 0);
    } else {
        colour = MakeArgb(byte(alpha), byte(red), byte(green), byte(blue));
    }
    if (point.Y < 0.9f * HorizonLevel) {
        float h = HeadingFromOrigin(point);
        int k = std::min(7, static_cast<int>(h * 4 / std::numbers::pi_v<float>));
        if (h - float(k) < std::numbers::pi_v<float> / 16)
            m_Horizon[k] = Rgba(red, green, blue, alpha);
    }
    return colour;
}

void SkyDome::Update(float dt, const DomeSun& sun, bool night, bool nightVision) {
    m_RecolourTimer += dt;
    if (m_RecolourTimer > m_RecolourInterval) {
        m_RecolourTimer = 0;
        m_RecolourRequested = true;
    }
    if (m_RecolourRequested) {
        UpdateSkyColours(sun, night);
        if (!night) {
            for (DomeVertex& v : m_Vertices)
                v.Colour = ColourVertex({v.X, v.Y, v.Z}, sun, nightVision);
            m_BufferStale = true;
        }
        m_RecolourRequested = false;
    }
}

void SkyDome::Draw(gfx::Device& device, float cameraY) {
    if (m_Vertices.empty()) return;
    auto bytes = std::as_bytes(std::span(m_Vertices));
    if (!m_Buffer) {
        m_Buffer = device.CreateVertexBuffer({.Bytes = std::uint32_t(bytes.size()),
                                              .Format = DomeFormat,
                                              .Usage = gfx::BufferUsage::Dynamic});
        m_BufferStale = true;
    }
    if (m_BufferStale) {
        device.WriteVertices(m_Buffer, 0, bytes);
        m_BufferStale = false;
    }
    static const gfx::StateMask changed = [] {
        gfx::StateMask mask;
        for (gfx::State state :
             {gfx::State::DepthWrite, gfx::State::DiffuseSource, gfx::State::ColorVertex,
              gfx::State::Lighting, gfx::State::Blend, gfx::State::CullMode, gfx::State::ClipPlane})
            mask.Add(state);
        for (gfx::StageState state :
             {gfx::StageState::AlphaOp, gfx::StageState::ColorOp, gfx::StageState::ColorArg2})
            mask.Add(0, state);
        return mask.AddClipPlane();
    }();
    gfx::StateBlock saved = device.CaptureState(changed);
    device.Enable(gfx::State::ClipPlane, true);
    device.Enable(gfx::State::DepthWrite, false);
    device.SetState(gfx::State::DiffuseSource, gfx::MaterialSource::Diffuse);
    device.Enable(gfx::State::ColorVertex, true);
    device.Enable(gfx::State::Lighting, false);
    device.Enable(gfx::State::Blend, false);
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Disable);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetClipPlane({0, 1, 0, -cameraY - 0.8f * HorizonLevel});
    device.SetStream(m_Buffer);
    device.Draw(gfx::Primitive::TriangleList, 0, std::uint32_t(m_Vertices.size() / 3));
    device.Apply(saved);
}

void SkyDome::ReleaseDevice(gfx::Device& device) {
    if (m_Buffer) device.Destroy(m_Buffer);
    m_Buffer = {};
}

}  // namespace w9
