// How brightly the level lights a point: the brightest light-map texel under it against the
// light of the sky, and the moving lights of the scene (flashes, fires) that reach it.
#pragma once

#include <cstdint>
#include <optional>

#include "core/math/vector.h"

namespace w9 {

// The brightness of a stored light-map texel, 0 to 765: the sum of its colour channels, the 4-bit
// channels of a 16-bit texel counted 16 times.
int TexelBrightness(std::uint32_t texel, bool sixteenBit);

// The light of a point from the brightest texel of the light maps under it (none when no
// surface there has a light map) and the sky's daylight (0 night, 1 full day).
float LightLevelFrom(std::optional<int> brightest, float sky);

// What the lights painted into the light maps as they move add at the point: nothing without a
// light manager.
float DynamicLightLevel(const Vector3& point);

}  // namespace w9
