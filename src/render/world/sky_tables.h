// Tables the sky draws with: the colour of the horizon the camera looks at, from the dome's eight
// colours of heading, and the brightness that a burst of flashes leaves on the dome's vertices.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/math/colour.h"
#include "core/math/vector.h"

namespace w9 {

// One colour for each 45-degree sector of heading, sector 0 starting at heading 0; channels 0-255.
using HorizonColours = std::array<ColorHSV, 8>;

// The horizon's colour towards `look`, blended between the two sectors it lies between. With
// night vision it is a green shade as bright as the colour's channels together.
Argb HorizonColour(const HorizonColours& colours, const Vector3& look, bool nightVision);
// The same for a heading in radians, [0, 2 pi].
Argb HorizonColourAtHeading(const HorizonColours& colours, float heading, bool nightVision);

struct SkyFlash {
    std::int32_t Vertex = 0;
    float Brightness = 0;
    friend bool operator==(const SkyFlash&, const SkyFlash&) = default;
};

// Lights the dome from 8 to 19 flash points at random dome vertices, each a light 120 units
// inside the dome behind its point; a vertex keeps the brightest light that reaches it. Vertices
// no light reaches have no entry.
std::vector<SkyFlash> BuildFlashTable(std::span<const Vector3> domeVertices);
// The same from chosen flash points.
std::vector<SkyFlash> FlashTableFrom(std::span<const Vector3> domeVertices,
                                     std::span<const Vector3> flashPoints);

}  // namespace w9
