// Camera-facing textured quads of the effects, queued with the coloured textured primitives, and
// the shared pictures of broken window panes.
#pragma once

#include <array>

#include "core/math/colour.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "platform/gfx/device.h"
#include "render/world/queued_primitives.h"

namespace w9 {

class TextureCache;
class TextureResource;

// Two triangles of a square `size` on each side of `centre`, facing the camera of `view` (its
// right and up vectors are its first two columns), turned by `rotation` radians about the look.
std::array<ColouredTexturedVertex, 6> EffectQuadVertices(const Matrix4& view, const Vector3& centre,
                                                         Argb colour, float size, float rotation);

// Queues the quad with `texture`: its colour from the texture, its alpha the texture's times the
// colour's, without depth writes; `noDepth` also draws it over everything.
void QueueEffectQuad(PrimitiveQueue& queue, TextureCache& textures, TextureResource* texture,
                     const Matrix4& view, const Vector3& centre, Argb colour, float size,
                     float rotation, bool noDepth);

// The immediate path: the quad drawn at once with the given stage-0 operations (the sky's
// elements), between the states it needs and a restore of what was there.
class EffectQuadDrawer {
public:
    explicit EffectQuadDrawer(gfx::Device& device);
    void Draw(gfx::TextureId texture, const Matrix4& view, const Vector3& centre, Argb colour,
              float size, float rotation, gfx::TextureOp colourOp, gfx::TextureOp alphaOp,
              bool noDepth);

private:
    gfx::Device& m_Device;
    gfx::StateBlock m_Apply;
    gfx::StateBlock m_Restore;
};

struct GlassTextures {
    std::array<TextureResource*, 3> Broken{};
    TextureResource* Opaque = nullptr;
};

// The pictures of the level's breakable windows, colour-keyed; loaded once as the world is set up.
GlassTextures LoadGlassTextures(TextureCache& textures);

}  // namespace w9
