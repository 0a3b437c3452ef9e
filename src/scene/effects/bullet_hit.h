// What a shot does to the scene: the trail drawn behind it while it flies, and what happens where
// it ends. The shot's outcome is fixed when it is fired; when its flight time is used up the hit
// is applied here: impact sound, sparks, the mark on the surface, a switch hint, and for a
// character the blood. In a network game only the server (or the single player) decides a hit
// and sends it with its random seed, so that every peer draws the same numbers.
#pragma once

#include <cstdint>

#include "core/math/vector.h"

namespace w9 {

struct CollisionTriangle;
class EffectSurroundings;
class EffectWorld;
class TextureResource;

// The hit as the deciding peer made it; the payload of a hit message.
struct BulletHitInfo {
    std::int32_t Seed = 0;
    bool ObstacleGone = false;
    bool Ricochets = false;
    bool Penetrates = true;  // cleared when the hit does not go on through the obstacle
    std::int32_t PenetrationData = -1;
    std::int32_t PenetrationTriangle = -1;
};

// The streak behind a bullet, from 0.3 m after the muzzle to 0.2 m before the hit.
struct BulletTrail {
    static constexpr float StartOffset = 0.3f;

    TextureResource* Texture = nullptr;
    float Width = 0.02f;
    float Length = 0;  // 1/70 of the speed
    float EndOffset = 0;
    bool Pending = true;    // one more drawing after the trail has run out
    bool Finished = false;  // the trail has run out

    // A shot too short for a trail is finished at once. Shots of many pellets draw thinner.
    void Init(EffectWorld& world, float flightTime, float speed, bool manyPellets);
    // Queues the trail for the bullet's present position.
    void Update(const Vector3& start, const Vector3& position, const Vector3& flightDirection,
                EffectSurroundings& surroundings);
};

// A shot's end on the level's surface.
struct LevelImpact {
    Vector3 Start;                                // where the shot started
    Vector3 End;                                  // start + direction x flight distance
    Vector3 Point;                                // on the surface
    Vector3 Normal;                               // of the surface
    Vector3 FlightDirection;                      // at the end of the flight
    float Distance = 0;                           // flown from the start
    const CollisionTriangle* Triangle = nullptr;  // cleared when a pane broke
    bool HasBody = false;                         // the visible bullet still flies with it
    std::int32_t Holes = 0;                       // obstacles passed
};

// What the impact asks of the shot it belongs to (the shot owns ricochets and penetration).
class ShotImpactHooks {
public:
    virtual ~ShotImpactHooks() = default;
    // Whether the bullet glances off; makes the new shot when it does.
    virtual bool Ricochet(BulletHitInfo* /*info*/) { return false; }
    // The bullet goes on through the obstacle.
    virtual void Penetrate(BulletHitInfo* /*info*/, bool /*paneBroke*/) {}
    // A breakable pane was struck: whether it broke or took a mark.
    virtual bool HitPane(const CollisionTriangle& /*pane*/) { return false; }
};

// The level half of a hit: sound, sparks, pane or decal, switch hint, ricochet or penetration.
// Draws from the game's generator, which the caller has seeded with the hit's seed.
void ApplyLevelImpact(EffectWorld& world, LevelImpact& impact, ShotImpactHooks& hooks,
                      BulletHitInfo* info);

}  // namespace w9
