#include "scene/effects/laser_sight.h"

#include <cmath>

#include "core/math/matrix.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

// The beam's widening per metre: the sine of 0.006 degrees.
const float WidthFactor = std::sin(0.000104719758f);
constexpr Argb BeamColour = 0xFFFF0000u;

}  // namespace

std::array<std::array<ColouredTexturedVertex, 4>, 2> LaserBeamStrips(const Vector3& source,
                                                                     const Vector3& end) {
    float w = VectorDistance(end, source) * WidthFactor + 0.004f;
    Vector3 low{0, 0.002f, 0};
    Vector3 half{0, w / 2, 0};
    std::array<std::array<ColouredTexturedVertex, 4>, 2> strips;
    strips[0] = {{{source + low, BeamColour, 0, 1},
                  {source - low, BeamColour, 0, 0},
                  {end + half, BeamColour, 1, 1},
                  {end - half, BeamColour, 1, 0}}};
    Vector3 d = Normalize(end - source);
    Vector3 side{};
    if (!IsZeroVector(d)) side = TransformNormal({0, 1, 0}, Matrix4::RotationAxis(d, 1.5707964f));
    strips[1] = {{{source, BeamColour, 0, 1},
                  {source, BeamColour, 0, 0},
                  {end - side * (w / 2), BeamColour, 1, 1},
                  {end + side * (w / 2), BeamColour, 1, 0}}};
    return strips;
}

void DrawLaserSight(PrimitiveQueue& queue, TextureCache& textures, LaserBeamPicture& beam,
                    const Vector3& source, const Vector3& end, bool red) {
    if (!beam.Texture || beam.Red != red) {
        beam.Texture =
            textures.GetTexture(red ? "bmp\\red_laser2.tga" : "bmp\\green_laser2.tga", {}, true);
        // Kept although no frame may draw it for a while.
        if (beam.Texture) beam.Texture->Pinned = true;
        beam.Red = red;
    }
    for (const auto& strip : LaserBeamStrips(source, end))
        queue.QueueColoredTextured(strip, gfx::Primitive::TriangleStrip, textures, beam.Texture,
                                   false, false);
}

}  // namespace w9
