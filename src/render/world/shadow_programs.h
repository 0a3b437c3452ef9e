// The GLSL of the shadow map: the caster program that writes depth and lightness, and the
// receiver programs that darken a light map behind a caster.
#pragma once

#include "platform/gfx/device.h"

namespace w9 {

// Vertex part only (the fixed stages pass the colour on). Constants: c0-c3 the transposed
// world x pass x shadow view x shadow projection, c4 the depth scales (100, 100), c9 the
// lightness in every component. Red holds the fine and green the coarse part of the depth.
gfx::ProgramDesc ShadowCasterProgram();

// Constants: c0-c3 the transposed view x projection, c4-c7 the map's texture coordinates,
// c8-c11 the receiver's depth in the map, c12 (1, 1, 1, 1). Stage 0 the map, stage 1 the
// base picture (texture set 0), stage 2 the light map (set 1). The blended receiver also
// takes the vertex colour's alpha.
gfx::ProgramDesc ShadowReceiverProgram(bool blended);

}  // namespace w9
