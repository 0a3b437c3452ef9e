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

namespace {

void RecordQuadStates(gfx::Device& device) {
    device.BeginStateBlock();
    device.Enable(gfx::State::DepthWrite, false);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg2);
    device.Enable(gfx::State::DepthTest, true);
}

}  // namespace

EffectQuadDrawer::EffectQuadDrawer(gfx::Device& device) : m_Device(device) {
    RecordQuadStates(device);
    m_Apply = device.EndStateBlock();
    RecordQuadStates(device);
    m_Restore = device.EndStateBlock();
}

void EffectQuadDrawer::Draw(gfx::TextureId texture, const Matrix4& view, const Vector3& centre,
                            Argb colour, float size, float rotation, gfx::TextureOp colourOp,
                            gfx::TextureOp alphaOp, bool noDepth) {
    std::array<ColouredTexturedVertex, 6> vertices =
        EffectQuadVertices(view, centre, colour, size, rotation);
    m_Device.Capture(m_Restore);
    m_Device.Apply(m_Apply);
    if (texture) m_Device.SetTexture(0, texture);
    m_Device.SetStageState(0, gfx::StageState::ColorOp, colourOp);
    m_Device.SetStageState(0, gfx::StageState::AlphaOp, alphaOp);
    if (noDepth) m_Device.Enable(gfx::State::DepthTest, false);
    constexpr gfx::VertexFormat Format =
        gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;
    m_Device.DrawUser(gfx::Primitive::TriangleList, Format,
                      std::span<const ColouredTexturedVertex>(vertices));
    m_Device.Apply(m_Restore);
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
