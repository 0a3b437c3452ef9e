// The baseline of device states that every drawing routine starts from: lighting off, alpha
// blending (source alpha over inverse source alpha), texture stage 0 modulating the texture
// colour with the diffuse colour and taking the alpha from the texture alone, stages 1 and 2
// off, linear filtering everywhere. Set after the device is made and after every reset; drawing
// code sets what it needs over it and puts back what it changed.
#pragma once

namespace w9 {

namespace gfx {
class Device;
}

void SetDefaultRenderStates(gfx::Device& device);

}  // namespace w9
