// The beam of a weapon's laser attachment, drawn for one frame: two crossed ribbons from the
// weapon to where the beam ends, 0.004 wide at the weapon and widening by sin(0.006 degrees) per
// metre. A visible laser is red; an invisible one (seen through night vision) is green.
#pragma once

#include <array>

#include "core/math/vector.h"
#include "render/world/queued_primitives.h"
#include "scene/effects/effect_pictures.h"

namespace w9 {

class TextureCache;
class TextureResource;

// The two strips of four vertices each, the second starting in a single point.
std::array<std::array<ColouredTexturedVertex, 4>, 2> LaserBeamStrips(const Vector3& source,
                                                                     const Vector3& end);

// Queues the beam; the picture of its colour is loaded into `beam` only when the colour changes.
void DrawLaserSight(PrimitiveQueue& queue, TextureCache& textures, LaserBeamPicture& beam,
                    const Vector3& source, const Vector3& end, bool red);

}  // namespace w9
