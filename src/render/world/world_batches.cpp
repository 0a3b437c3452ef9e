#include "render/world/world_batches.h"

#include "core/math/matrix.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"

namespace w9 {

namespace {

constexpr gfx::VertexFormat WorldFormat =
    gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;
static_assert(sizeof(WorldVertex) == gfx::StrideOf(WorldFormat));

// Consecutive records of one texture share a group; a change of texture opens a new one.
template <class Record>
void Append(std::vector<BatchGroup<Record>>& groups, TextureResource* texture, Record record) {
    if (groups.empty() || groups.back().Texture != texture) groups.push_back({texture, {}});
    groups.back().Records.push_back(std::move(record));
}

// Texture coordinates of the corners in strip order: a sprite's rectangle in its master, else
// the whole picture.
std::array<std::array<float, 2>, 4> CornerCoordinates(const TextureResource* resource) {
    if (resource && resource->IsSprite() && resource->Master) {
        const TextureResource& master = *resource->Master;
        float w = master.Width > 0 ? master.Width : 1, h = master.Height > 0 ? master.Height : 1;
        const SpriteRect& r = resource->Rect;
        return {{{r.Left / w, r.Top / h},
                 {r.Left / w, r.Bottom / h},
                 {r.Right / w, r.Top / h},
                 {r.Right / w, r.Bottom / h}}};
    }
    return {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
}

// A quad is drawn with the texture actually bound: a sprite's master.
TextureResource* BoundTexture(TextureResource* resource) {
    return resource && resource->IsSprite() && resource->Master ? resource->Master : resource;
}

void SetLookStates(gfx::Device& device, const BatchLook& look, gfx::CullMode cull, int bias,
                   bool noDepth) {
    device.SetStageState(0, gfx::StageState::ColorOp, look.ColourOp);
    device.SetStageState(0, gfx::StageState::AlphaOp, look.AlphaOp);
    device.SetState(gfx::State::CullMode, cull);
    device.SetState(gfx::State::DepthBias, std::uint32_t(bias));
    device.Enable(gfx::State::DepthTest, !noDepth);
}

void DrawCorners(gfx::Device& device, std::array<WorldVertex, 4> corners, Argb colour) {
    for (WorldVertex& corner : corners) corner.Colour = colour;
    device.DrawUser(gfx::Primitive::TriangleStrip, WorldFormat,
                    std::span<const WorldVertex>(corners));
}

}  // namespace

void WorldBatches::QueueBillboard(TextureResource* resource, const Vector3& centre, float width,
                                  float height, bool noDepth) {
    QueueBillboardEx(resource, centre, width, height, BatchLook{}, noDepth);
}

void WorldBatches::QueueBillboardEx(TextureResource* resource, const Vector3& centre, float width,
                                    float height, const BatchLook& look, bool noDepth) {
    Billboard billboard;
    billboard.Centre = centre;
    billboard.HalfWidth = -width / 2;
    billboard.HalfHeight = height / 2;
    billboard.NoDepth = noDepth;
    billboard.Look = look;
    billboard.DepthBias = look.DepthBias;
    Append(m_Billboards, resource, billboard);
}

void WorldBatches::QueueBillboardScaled(TextureResource* resource, const Vector3& centre,
                                        float scale, bool noDepth) {
    if (!resource) return;
    QueueBillboard(resource, centre, resource->Width * scale, resource->Height * scale, noDepth);
}

void WorldBatches::QueueOrientedQuad(TextureResource* resource, const Vector3& centre,
                                     const Vector3& axis1, const Vector3& axis2, float width,
                                     float height, bool noDepth) {
    QueueOrientedQuadEx(resource, centre, axis1, axis2, width, height, BatchLook{}, noDepth);
}

void WorldBatches::QueueOrientedQuadEx(TextureResource* resource, const Vector3& centre,
                                       const Vector3& axis1, const Vector3& axis2, float width,
                                       float height, const BatchLook& look, bool noDepth) {
    if (!resource) return;
    Vector3 halfU = axis1 * (width / 2 * resource->ScaleX);
    Vector3 halfV = axis2 * (height / 2 * resource->ScaleY);
    AddQuad(resource, centre, halfU, halfV, look, noDepth);
}

void WorldBatches::QueueOrientedQuadScaled(TextureResource* resource, const Vector3& centre,
                                           const Vector3& axis1, const Vector3& axis2, float scale,
                                           bool noDepth) {
    if (!resource) return;
    QueueOrientedQuad(resource, centre, axis1, axis2, resource->Width * scale,
                      resource->Height * scale, noDepth);
}

void WorldBatches::QueueRotatedQuad(TextureResource* resource, const Vector3& centre,
                                    const Vector3& angles, float width, float height,
                                    bool noDepth) {
    QueueRotatedQuadEx(resource, centre, angles, width, height, BatchLook{}, noDepth);
}

void WorldBatches::QueueRotatedQuadEx(TextureResource* resource, const Vector3& centre,
                                      const Vector3& angles, float width, float height,
                                      const BatchLook& look, bool noDepth) {
    if (!resource) return;
    Matrix4 rotation = Matrix4::RotationX(angles.X);
    RotateMatrixZ(rotation, angles.Z);
    RotateMatrixY(rotation, angles.Y);
    Vector3 right = GetMatrixNegColumnX(rotation);
    Vector3 up = GetMatrixColumnY(rotation);
    float h = width * resource->ScaleX * -0.5f;
    float k = height * resource->ScaleY / 2;
    // Corners centre - hR + kU, centre - hR - kU, centre + hR + kU, centre + hR - kU.
    AddQuad(resource, centre, right * h, up * k, look, noDepth);
}

void WorldBatches::QueueRotatedQuadScaled(TextureResource* resource, const Vector3& centre,
                                          const Vector3& angles, float scale, bool noDepth) {
    if (!resource) return;
    QueueRotatedQuad(resource, centre, angles, resource->Width * scale, resource->Height * scale,
                     noDepth);
}

void WorldBatches::AddQuad(TextureResource* resource, const Vector3& centre, const Vector3& halfU,
                           const Vector3& halfV, const BatchLook& look, bool noDepth) {
    auto uv = CornerCoordinates(resource);
    WorldQuad quad;
    const Vector3 positions[4] = {centre - halfU + halfV, centre - halfU - halfV,
                                  centre + halfU + halfV, centre + halfU - halfV};
    for (int i = 0; i < 4; ++i) {
        quad.Corners[i] = {positions[i], look.Colour, uv[i][0], uv[i][1]};
    }
    quad.NoDepth = noDepth;
    quad.Look = look;
    quad.DepthBias = look.DepthBias;
    quad.Cull = look.Cull;
    Append(m_Quads, BoundTexture(resource), quad);
}

void WorldBatches::ComputeDistances(const Vector3& camera, float& maxDistance) {
    for (BatchGroup<Billboard>& group : m_Billboards) {
        Billboard& first = group.Records.front();
        first.Distance = Length(first.Centre - camera);
        maxDistance = std::max(maxDistance, first.Distance);
    }
    for (BatchGroup<WorldQuad>& group : m_Quads) {
        WorldQuad& first = group.Records.front();
        Vector3 mean{};
        for (const WorldVertex& corner : first.Corners) mean += corner.Position;
        first.Distance = Length(mean * 0.25f - camera);
        maxDistance = std::max(maxDistance, first.Distance);
    }
}

void WorldBatches::Clear() {
    m_Billboards.clear();
    m_Quads.clear();
}

void WorldBatches::DrawBillboards(gfx::Device& device, TextureCache& textures,
                                  const BatchGroup<Billboard>& group, const Vector3& cameraRight,
                                  const Vector3& cameraUp) {
    device.SetTexture(0, textures.TextureOf(group.Texture));
    auto uv = CornerCoordinates(group.Texture);
    float scaleX = group.Texture ? group.Texture->ScaleX : 1;
    float scaleY = group.Texture ? group.Texture->ScaleY : 1;
    for (const Billboard& billboard : group.Records) {
        Vector3 across = cameraRight * (billboard.HalfWidth * scaleX);  // towards the left
        Vector3 up = cameraUp * (billboard.HalfHeight * scaleY);
        const Vector3 positions[4] = {
            billboard.Centre + across + up, billboard.Centre + across - up,
            billboard.Centre - across + up, billboard.Centre - across - up};
        std::array<WorldVertex, 4> corners;
        for (int i = 0; i < 4; ++i) corners[i] = {positions[i], 0, uv[i][0], uv[i][1]};
        SetLookStates(device, billboard.Look, billboard.Cull, billboard.DepthBias,
                      billboard.NoDepth);
        DrawCorners(device, corners, billboard.Look.Colour);
    }
}

void WorldBatches::DrawQuads(gfx::Device& device, TextureCache& textures,
                             const BatchGroup<WorldQuad>& group) {
    device.SetTexture(0, textures.TextureOf(group.Texture));
    for (const WorldQuad& quad : group.Records) {
        SetLookStates(device, quad.Look, quad.Cull, quad.DepthBias, quad.NoDepth);
        DrawCorners(device, quad.Corners, quad.Look.Colour);
    }
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
}

gfx::StateMask WorldBatches::BatchStateMask() {
    gfx::StateMask mask;
    mask.Add(gfx::State::DepthBias)
        .Add(gfx::State::CullMode)
        .Add(gfx::State::DepthWrite)
        .Add(gfx::State::DepthTest)
        .Add(0, gfx::StageState::ColorOp)
        .Add(0, gfx::StageState::AlphaOp)
        .AddTexture(0);
    return mask;
}

}  // namespace w9
