// The device states under which the overlay draws its texts, for drawing of its own in an
// overlay callback: a texture modulated by the vertex colour, blended by its alpha, flat and
// over everything, sampled texel for texel.
#pragma once

namespace w9 {

namespace gfx {
class Device;
}

void SetModulatedOverlayStates(gfx::Device& device);

}  // namespace w9
