#include "scene/effects/decal_ring.h"

#include <cmath>

#include "core/math/random.h"
#include "level/geometry/collision_triangle.h"
#include "level/geometry/level_geometry.h"
#include "render/textures/texture_cache.h"
#include "render/world/world_batches.h"
#include "scene/effects/effect_world.h"
#include "scene/render/camera_view.h"

namespace w9 {

void BuildSurfaceAxes(Vector3& u, Vector3& v, const Vector3& n) {
    float ax = std::fabs(n.X), ay = std::fabs(n.Y), az = std::fabs(n.Z);
    int largest = 0;
    if (ay > ax) largest = 1;
    if (az > (largest == 0 ? ax : ay)) largest = 2;
    auto nearOne = [](float value) { return std::fabs(value - 1) <= 0.01f; };
    if (nearOne(ax) || nearOne(ay) || nearOne(az)) {
        if (largest == 0)
            u = {0, 0, n.X > 0 ? -1.0f : 1.0f};
        else if (largest == 1)
            u = {0, 0, -1};
        else
            u = {n.Z, 0, 0};
    } else {
        Vector3 axis{largest == 0 ? 1.0f : 0, largest == 1 ? 1.0f : 0, largest == 2 ? 1.0f : 0};
        u = Cross(axis, n);
    }
    v = Cross(n, u);
    u = Normalize(u);
    v = Normalize(v);
}

namespace {

// A mark is seen from the side its surface faces, drawn just in front of the surface.
constexpr gfx::CullMode DecalCull = gfx::CullMode::CounterClockwise;
constexpr int DecalDepthBias = 5;

TextureResource* PickTexture(TextureCache* textures, std::span<const std::string> row,
                             TextureResource* texture) {
    if (texture) return texture;
    if (row.empty() || !textures) return nullptr;
    return textures->GetTexture(row[RandomInt(int(row.size()))], {}, true);
}

}  // namespace

Decal& DecalRing::Advance() {
    m_Last = (m_Last + 1) % Slots;
    return m_Decals[m_Last];
}

Decal* DecalRing::AddImpactDecal(TextureCache* textures, std::int32_t kind, float life,
                                 const CollisionTriangle* triangle, const Vector3& hitPoint,
                                 const Vector3& normal, std::span<const std::string> textureRow,
                                 TextureResource* texture) {
    // A material without pictures (or one the table does not know) leaves no mark, and the ring
    // keeps its slot.
    TextureResource* picture = PickTexture(textures, textureRow, texture);
    if (!picture) return nullptr;
    Decal& decal = Advance();
    decal = {};
    decal.Texture = picture;
    decal.Life = life;
    decal.Triangle = triangle;
    BuildSurfaceAxes(decal.AxisU, decal.AxisV, normal);
    decal.AxisU *= ImpactSizeFactor;
    decal.AxisV *= ImpactSizeFactor;
    decal.Position = hitPoint;
    decal.Kind = kind;
    decal.Visible = true;
    return &decal;
}

Decal* DecalRing::AddStain(TextureCache* textures, std::int32_t kind, float life, float scale,
                           const CollisionTriangle* triangle, const Vector3& position,
                           const Vector3& axisU, const Vector3& axisV,
                           std::span<const std::string> textureRow, TextureResource* texture) {
    if (triangle) {
        for (const Vector3& corner : triangle->Vertex)
            if (LengthSquared(corner) < 0.0625f) return nullptr;
    }
    TextureResource* picture = PickTexture(textures, textureRow, texture);
    if (!picture) return nullptr;
    Decal& decal = Advance();
    decal = {};
    decal.Texture = picture;
    decal.Life = life;
    decal.Kind = kind;
    decal.AxisU = axisU * scale;
    decal.AxisV = axisV * scale;
    decal.Position = position;
    decal.Triangle = triangle;
    decal.Visible = true;
    return &decal;
}

void DecalRing::RefreshVisibility(EffectSurroundings& surroundings) {
    const LevelGeometry* geometry = surroundings.Geometry();
    if (!geometry) return;
    for (Decal& decal : m_Decals) {
        if (!decal.Alive() || !decal.Triangle || decal.Triangle->Switch != -1) continue;
        decal.Visible = geometry->IsPieceActive(decal.Triangle->Piece);
    }
}

void DecalRing::Update(float timeStep, EffectSurroundings& surroundings) {
    RefreshVisibility(surroundings);
    WorldBatches* batches = surroundings.Batches();
    for (Decal& decal : m_Decals) {
        if (!decal.Visible) continue;
        if (decal.Life != Decal::Permanent) {
            float aged = decal.Life - timeStep;
            if (aged != Decal::Permanent) decal.Life = aged;
        }
        if (!decal.Alive()) {
            decal.Visible = false;
            continue;
        }
        if (!batches || !decal.Texture) continue;
        // The quad's half axes already carry the decal's size; the picture gives the proportion.
        float factor = decal.Kind == int(DecalKind::Stain) ? 1.0f : 0.0375f;
        float width = decal.Texture->Width * factor;
        float height = decal.Texture->Height * factor;
        BatchLook look{gfx::TextureOp::SelectArg1, gfx::TextureOp::SelectArg1, decal.Colour,
                       DecalDepthBias, DecalCull};
        batches->QueueOrientedQuadEx(decal.Texture, decal.Position, decal.AxisU, decal.AxisV, width,
                                     height, look, false);
    }
}

void DecalRing::TogglePiece(std::int32_t piece, std::int32_t nextStatePiece) {
    for (Decal& decal : m_Decals) {
        if (!decal.Triangle) continue;
        std::int32_t on = decal.Triangle->Piece;
        if (on == piece || (nextStatePiece >= 0 && on == nextStatePiece))
            decal.Visible = !decal.Visible;
    }
}

void GlowSprite::Reset() {
    Size = 0;
    Slope = 0;
    CheckTimer = 0;
    Visible = false;
}

void GlowSprite::UpdateSlope() { Slope = (FarSize - NearSize) / (FarDistance - NearDistance); }

bool GlowSprite::Update(float timeStep, float fadeTime, float& distance, bool testVisibility,
                        const Vector3* testPoint, EffectSurroundings& surroundings) {
    Vector3 point = testPoint ? *testPoint : Position - Vector3{0, 0.15f, 0};
    Vector3 camera = surroundings.CameraPosition();
    if (!testVisibility) {
        Visible = true;
        distance = VectorDistance(camera, point);
    } else {
        CheckTimer -= timeStep;
        if (CheckTimer <= 0) {
            Visible = IsPointInCameraView(point, distance, true);
            CheckTimer = 0.3f + 0.2f * RandomUnit();
        } else {
            distance = VectorDistance(camera, point);
        }
    }
    if (Visible) {
        float target = distance >= FarDistance    ? FarSize
                       : distance <= NearDistance ? NearSize
                                                  : NearSize + Slope * (distance - NearDistance);
        if (fadeTime > 0) {
            if (target > Size) Size += timeStep * FarSize / fadeTime;
            if (Size > target) Size = target;
        } else {
            Size = target;
        }
        if (Size > 0) {
            if (WorldBatches* batches = surroundings.Batches()) {
                BatchLook look{gfx::TextureOp::SelectArg1, gfx::TextureOp::Modulate, Colour};
                Matrix4 view = surroundings.CameraView();
                Vector3 angles = MatrixToAngles(view);
                float turn = 5 * (angles.X + angles.Y + angles.Z) + 0.02f * distance;
                Vector3 right = view.Column(0), up = view.Column(1);
                float c = std::cos(turn), s = std::sin(turn);
                batches->QueueOrientedQuadEx(Texture, Position, right * c + up * s,
                                             up * c - right * s, Size, Size, look, false);
            }
        }
    } else if (Size > 0) {
        if (fadeTime > 0)
            Size = std::max(0.0f, Size - timeStep * FarSize / fadeTime);
        else
            Size = 0;
    }
    return Visible;
}

}  // namespace w9
