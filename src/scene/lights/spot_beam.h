// The visible beam of a spot light: a four-sided truncated pyramid of faint textured triangles
// from the light along its direction, with a corona at the light. The lamps of one group share
// one beam, drawn once a frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/math/colour.h"
#include "core/math/vector.h"
#include "scene/lights/light_id.h"

namespace w9 {

struct Light;

struct BeamVertex {
    Vector3 Position{};
    Argb Colour = 0;
    float U = 0, V = 0;
};

inline constexpr float BeamGlowFadeTime = 0.7f;
inline constexpr std::uint8_t BeamAlpha = 51;
inline constexpr std::uint8_t CoronaAlpha = 0xDB;

struct SpotBeam {
    LightId Id;
    float GlowFadeTime = BeamGlowFadeTime;
    float Width = 0, Height = 0;  // of the near rectangle
    Vector3 Centre{};             // the group's mean position: whose visibility decides its glow
    std::int32_t Group = -1;
    bool On = false;
    bool Visible = false;  // a mark within one frame
    float Glow = 0;        // the corona's strength, 0..1, fading in and out with its visibility
    Vector3 Base{};
    std::array<BeamVertex, 10> Vertices{};
    std::array<Vector3, 4> Normals{};

    // Recomputes base, vertices and side normals from the light and the near rectangle.
    void BuildGeometry(const w9::Light& light);
    // Which of the four sides face the eye (all four when the eye is past the base or none
    // would); bit k for side k.
    unsigned SidesFacing(const Vector3& eye, const w9::Light& light) const;
    // The two triangles of side k (0 to 3).
    std::array<BeamVertex, 6> SideTriangles(int side) const;
};

// A grouped beam's near rectangle from the positions of the group's lights and the light's
// direction: the rectangle's width and height and the group's centre.
struct GroupRectangle {
    float Width = 0, Height = 0;
    Vector3 Centre{};
};
GroupRectangle GroupBeamRectangle(const Vector3& direction, std::span<const Vector3> positions);

}  // namespace w9
