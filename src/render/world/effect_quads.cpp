#include "render/world/effect_quads.h"

#include <cmath>

#include "render/textures/texture_cache.h"

namespace w9 {

std::array<ColouredTexturedVertex, 6> EffectQuadVertices(const Matrix4& view, const Vector3& centre,
                                                         Argb colour, float size, float rotation) {
    Vector3 right{view.M[0][0], view.M[1][0], view.M[2][0]};
    Vector3 up{view.M[0][1], view.M[1][1], view.M[2][1]};
    if (rotation != 0) {
        // Both turn about the look direction, which is at right angles to them.
        float c = std::cos(rotation);
        float s = std::sin(rotation);
        Vector3 turnedRight = right * c + up * s;
        Vector3 turnedUp = up * c - right * s;
        right = turnedRight;
        up = turnedUp;
    }
    right *= size;
    up *= size;
    auto at = [&](const Vector3& position, float u, float v) {
        return ColouredTexturedVertex{position, colour, u, v};
    };
    return {at(centre - right - up, 0, 0), at(centre - right + up, 0, 1),
            at(centre + right + up, 1, 1), at(centre - right - up, 0, 0),
            at(centre + right + up, 1, 1), at(centre + right - up, 1, 0)};
}

void QueueEffectQuad(PrimitiveQueue& queue, TextureCache& textures, TextureResource* texture,
                     const Matrix4& view, const Vector3& centre, Argb colour, float size,
                     float rotation, bool noDepth) {
    std::array<ColouredTexturedVertex, 6> vertices =
        EffectQuadVertices(view, centre, colour, size, rotation);
    queue.QueueColoredTextured(vertices, gfx::Primitive::TriangleList, textures, texture, true,
                               noDepth, gfx::TextureOp::SelectArg1, gfx::TextureOp::Modulate);
}

GlassTextures LoadGlassTextures(TextureCache& textures) {
    GlassTextures glass;
    const char* const broken[] = {"bmp\\FX\\Glass\\BrokenWindow1.tga",
                                  "bmp\\FX\\Glass\\BrokenWindow2.tga",
                                  "bmp\\FX\\Glass\\BrokenWindow3.tga"};
    for (std::size_t i = 0; i < glass.Broken.size(); ++i) {
        glass.Broken[i] = textures.GetTexture(broken[i], {}, true);
    }
    glass.Opaque = textures.GetTexture("bmp\\FX\\Glass\\BrokenWindow_Op.tga", {}, true);
    return glass;
}

}  // namespace w9
