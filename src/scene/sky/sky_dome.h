// The sky dome: a shallow bowl of vertex-coloured triangles over the camera, recoloured from the
// sun every ten seconds of game time. It also gives the eight horizon colours that the frame
// clears its background with by day, and the colours of the sky light.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/colour.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "platform/gfx/handles.h"

namespace w9 {

namespace gfx {
class Device;
}

inline constexpr int DomeGridSide = 33;

// A paraboloid on the 33 x 33 grid (row-major, row x 33 + column), heights in world units below
// and above the camera; the border never rises above 0.
std::vector<std::int16_t> BuildDomeHeightGrid(float domeHeight, int domeSize, float bottomHeight);

// The directional light that the sky gives the scene.
struct SkyLightColours {
    Vector3 Direction{0, -1, 0};
    Vector3 Diffuse{1, 1, 1};
    float Ambient[4] = {0.45f, 0.45f, 0.45f, 0.45f};
};

// One dome vertex as the buffer holds it.
struct DomeVertex {
    float X = 0, Y = 0, Z = 0;
    Argb Colour = 0;
    float U = 0, V = 0;
};

// The sun as the dome's colours see it.
struct DomeSun {
    float Elevation = 1;
    float Daylight = 1;
    Vector3 Position{};  // relative to the camera
};

class SkyDome {
public:
    SkyDome();

    // Builds the mesh: the grid centred on the camera, tessellated finer where the height
    // changes most and, by the view at loading, nearer the eye.
    void Load(float skyScale, float skySize, float bottomHeight, float maxHeight,
              const Matrix4& view = Matrix4::Identity());

    // Counts the recolour timer; recolours on request or when it runs out, and by day colours the
    // vertices.
    void Update(float dt, const DomeSun& sun, bool night, bool nightVision);

    void RequestRecolour() { m_RecolourRequested = true; }
    bool RecolourRequested() const { return m_RecolourRequested; }

    // The sky's colours from the sun: the base colour, the glow and the sky light.
    void UpdateSkyColours(const DomeSun& sun, bool night);
    // The colour of a vertex at the point; also takes the horizon colour of its heading.
    Argb ColourVertex(const Vector3& point, const DomeSun& sun, bool nightVision);

    void Draw(gfx::Device& device, float cameraY);
    void ReleaseDevice(gfx::Device& device);

    // Red, green, blue, alpha (0..255) for each 45 degrees of heading from +z.
    const std::array<ColorHSV, 8>& HorizonColours() const { return m_Horizon; }
    const SkyLightColours& SkyLight() const { return m_SkyLight; }
    const ColorHSV& BaseColour() const { return m_BaseColour; }
    const ColorHSV& DomeColour() const { return m_DomeColour; }
    float GlowFactor() const { return m_GlowFactor; }
    float GlowRadius() const { return m_GlowRadius; }
    const std::vector<DomeVertex>& Vertices() const { return m_Vertices; }

private:
    bool m_RecolourRequested = true;
    float m_RecolourInterval = 10;
    float m_RecolourTimer = 0;
    float m_MinimumBlue = 0;
    float m_SkyScale = 1;
    float m_GlowRadius = 120;
    ColorHSV m_GlowColour;
    ColorHSV m_DomeColour;
    float m_GlowFactor = 1;
    ColorHSV m_BaseColour;
    SkyLightColours m_SkyLight;
    std::array<ColorHSV, 8> m_Horizon;
    std::vector<DomeVertex> m_Vertices;
    gfx::VertexBufferId m_Buffer;
    bool m_BufferStale = true;
};

}  // namespace w9
