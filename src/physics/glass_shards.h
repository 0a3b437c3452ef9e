// Glass shards: when a pane of a breakable window breaks, a burst of small bodies textured like
// the pane flies out, bounces and comes to rest on the floor as debris. A bullet or a thrown
// body always passes a breakable window, breaking it on the way.
#pragma once

#include <cstdint>

#include "core/math/vector.h"

namespace w9 {

struct CollisionTriangle;
class TextureResource;
struct TraceResult;

// A burst from a pane broken by a body or a bullet, from the box of the pane's piece along its
// normal. settleNow runs every shard to rest at once.
void SpawnGlassShards(const CollisionTriangle* pane, TextureResource* paneTexture, bool settleNow);
// A burst from a pane broken by an explosion: the blast throws the shards.
void SpawnBlastGlassShards(std::int32_t windowPiece, const CollisionTriangle* pane,
                           const Vector3& blastCentre, float strength, TextureResource* paneTexture,
                           bool settleNow);
// The panes of the window take the damage; the ones that break throw their shards.
bool HitWindow(std::int32_t windowPiece, const CollisionTriangle& pane, float damage);
// Whether a bullet passes the triangle because it is a breakable window (which takes the hit).
bool BulletHitsWindow(const CollisionTriangle* triangle, const TraceResult& hit);

// Shards per burst: 10 plus a draw below this.
inline constexpr int ShardBurstSpread = 10;
inline constexpr int ShardModelCount = 17;
inline constexpr float ShardMass = 0.2f;
inline constexpr float ShardGroundOnlyTime = 3.5f;

}  // namespace w9
