#include "scene/effects/sparks.h"

#include <cmath>

#include "core/math/random.h"
#include "render/textures/texture_resource.h"
#include "render/world/world_batches.h"

namespace w9 {

namespace {

constexpr float SparkWidthScale = 0.013f;
constexpr float SparkHeightScale = 0.00085f;

}  // namespace

int SparkCount(float distance, int draw) {
    if (distance >= 240.00002f) return 0;
    float factor = 1 - distance * 0.0033333334f;
    return int(float(draw + 5) * factor);
}

Vector3 MirrorOnSurface(const Vector3& direction, const Vector3& normal) {
    Vector3 n = Normalize(normal);
    Vector3 reverse = -direction;
    // A half turn about n keeps the part along n and reverses the rest.
    Vector3 along = n * Dot(reverse, n);
    return Normalize(along * 2 - reverse);
}

void SpawnSparks(EffectWorld& world, float distance, const Vector3& point, const Vector3& direction,
                 const Vector3& normal) {
    if (distance >= 240.00002f) return;
    int count = SparkCount(distance, RandomInt(6));
    TextureResource* texture = world.Pictures().Spark;
    float width = texture ? texture->Width : 16;
    float height = texture ? texture->Height : 16;
    Vector3 half{width * SparkWidthScale * 0.5f, height * SparkHeightScale * 0.5f,
                 height * SparkHeightScale * 0.5f};
    for (int i = 0; i < count; ++i) {
        float life = RandomUnit() * 1.22f + 0.8f;
        Vector3 launch = MirrorOnSurface(direction, normal);
        launch.X += (2 * RandomUnit() - 1) * 0.85f;
        launch.Y += (2 * RandomUnit() - 1) * 0.85f;
        launch.Z += (2 * RandomUnit() - 1) * 0.85f;
        launch.Y *= 2;
        EffectBody body(point + launch * (Length(half) * 2), half, 5.5f);
        body.SetEndsAtContact(true);
        body.ApplyHit(launch, 0.3f);
        world.Add(EffectType::Sparks, std::make_unique<Spark>(life, body, texture));
    }
}

bool Spark::Update(float dt) {
    m_Life -= dt;
    if (m_Life <= 0) return false;
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return false;
    EffectSurroundings& surroundings = world->Surroundings();
    m_Body.Simulate(dt, surroundings.Geometry());
    if (m_Body.Position().Y < 0) m_Body.MarkRemoved();
    if (m_Body.Removed()) return false;
    WorldBatches* batches = surroundings.Batches();
    if (!batches || !m_Texture) return true;
    Vector3 along = Normalize(m_Body.Velocity());
    if (IsZeroVector(along)) return true;
    Vector3 up{0, 1, 0};
    float width = m_Texture->Width * SparkWidthScale;
    float height = m_Texture->Height * SparkHeightScale;
    BatchLook glow{gfx::TextureOp::SelectArg1, gfx::TextureOp::SelectArg1, 0xFFFFFFFFu};
    batches->QueueOrientedQuadEx(m_Texture, m_Body.Position(), along, up, width, height, glow,
                                 false);
    batches->QueueOrientedQuadEx(m_Texture, m_Body.Position(), along, Normalize(Cross(along, up)),
                                 width, height, glow, false);
    return true;
}

}  // namespace w9
