#include "physics/glass_shards.h"

#include <fmt/format.h>

#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "physics/body_world.h"
#include "physics/ground_object.h"

namespace w9 {

namespace {

constexpr int ShardDrawFlags = 1;
constexpr float SettleStep = 0.1f;
constexpr float SettleTime = 5;
constexpr float BulletWindowHit = 0.7f;

Vector3 RandomPointIn(const BoundingBox& box, Random& random) {
    Vector3 p;
    p.X = box.Min.X + random.Unit() * (box.Max.X - box.Min.X);
    p.Y = box.Min.Y + random.Unit() * (box.Max.Y - box.Min.Y);
    p.Z = box.Min.Z + random.Unit() * (box.Max.Z - box.Min.Z);
    return p;
}

// A shard at the point, turned like the pane and textured like it; each shard has a model of
// its own, so that it moves and shows by itself.
std::unique_ptr<PhysicsBody> MakeShard(const Vector3& at, const Matrix4& turn,
                                       TextureResource* texture, Random& random) {
    std::string name = fmt::format("Shivers\\Shiver{}.act", 1 + random.Int(ShardModelCount));
    auto model = std::make_unique<ActorEntity>(name, ShardDrawFlags, 0, false, false);
    if (ModelInstance* instance = model->Model(); instance && texture) {
        for (MeshSubset& subset : instance->Subsets)
            for (TextureResource*& slot : subset.Textures)
                if (slot) slot = texture;
    }
    auto body = std::make_unique<PhysicsBody>(-1, at, std::move(model));
    body->RealTime = true;
    body->GroundOnlyTime = ShardGroundOnlyTime;
    if (ModelInstance* instance = body->Instance()) instance->LevelByteC = 1;
    body->SetMass(ShardMass, true);
    body->SetShapeKind(ShapeKind::Glass);
    body->World = body->World * turn;
    for (Vector3& row : body->Orientation) row = TransformNormal(row, body->World);
    body->UpdateWorldMatrix(true);
    body->UpdateWorldMatrix(true);
    return body;
}

void SettleShard(PhysicsBody& body) {
    for (float t = 0; body.Moving && t < SettleTime; t += SettleStep) body.Simulate(SettleStep);
}

Matrix4 PaneTurn(const CollisionTriangle* pane) {
    return pane ? RotationBetweenVectors({1, 0, 0}, pane->Normal) : Matrix4();
}

}  // namespace

void SpawnGlassShards(const CollisionTriangle* pane, TextureResource* paneTexture, bool settleNow) {
    const LevelGeometry* geometry = CurrentBodyWorld().Geometry();
    if (!FindBodyLists()) return;
    Random& random = GameRandom();
    Matrix4 turn = PaneTurn(pane);
    BoundingBox box;
    if (pane && geometry) box = geometry->PieceBounds(pane->Piece);
    Vector3 normal = pane ? pane->Normal : Vector3{1, 0, 0};
    int count = ShardBurstSpread + random.Int(ShardBurstSpread);
    for (int i = 0; i < count; ++i) {
        Vector3 p = RandomPointIn(box, random);
        Vector3 q = RandomPointIn(box, random);
        Vector3 along = Normalize(q - p) * (0.1f + 0.3f * random.Unit());
        float across = 2 * random.Unit() - 1;
        Vector3 v = (normal * across + along) * (1 + 2.5f * random.Unit());
        std::unique_ptr<PhysicsBody> shard = MakeShard(p, turn, paneTexture, random);
        shard->Velocity = v;
        shard->SpinRate = (random.Unit() - 0.5f) * 3 + 1;
        shard->Moving = true;
        float tilt = 0.7f * random.Unit();
        shard->SpinAxis = {tilt * v.X, tilt * v.Y + 1, tilt * v.Z};
        shard->Pivot = shard->Centre;
        shard->PushOutOfGeometry();
        PhysicsBody& body = *shard;
        AddDebrisBody({}, std::move(shard), false);
        if (settleNow) SettleShard(body);
    }
}

void SpawnBlastGlassShards(std::int32_t windowPiece, const CollisionTriangle* pane,
                           const Vector3& blastCentre, float strength, TextureResource* paneTexture,
                           bool settleNow) {
    if (!FindBodyLists()) return;
    Random& random = GameRandom();
    Matrix4 turn = PaneTurn(pane);
    BoundingBox box = CurrentBodyWorld().WindowBox(windowPiece);
    int count = ShardBurstSpread + random.Int(ShardBurstSpread);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<PhysicsBody> shard =
            MakeShard(RandomPointIn(box, random), turn, paneTexture, random);
        PhysicsBody& body = *shard;
        AddDebrisBody({}, std::move(shard), false);
        body.ApplyBlast(blastCentre, strength);
        if (settleNow) SettleShard(body);
    }
}

bool HitWindow(std::int32_t windowPiece, const CollisionTriangle& pane, float damage) {
    BodyWorld& world = CurrentBodyWorld();
    if (!world.HitPanes(windowPiece, damage)) return false;
    SpawnGlassShards(&pane, world.PaneTexture(windowPiece), false);
    return true;
}

bool BulletHitsWindow(const CollisionTriangle* triangle, const TraceResult&) {
    if (!triangle) return false;
    BodyWorld& world = CurrentBodyWorld();
    std::int32_t piece = world.WindowPieceOf(*triangle);
    if (piece < 0) return false;
    if (!world.IsPaneBroken(piece)) HitWindow(piece, *triangle, BulletWindowHit);
    return true;
}

}  // namespace w9
