// What bodies meet and whom they ask: the level's collision surface and its breakable windows,
// the model instances placed in the level, the game speed, the network role and the impact
// sounds. The world's is over the current level (physics/level_body_world.h); tests install
// their own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

struct CollisionTriangle;
class LevelGeometry;
class ModelInstance;
class PhysicsBody;
class TextureResource;

// A member of the player's side who may see an object on the ground.
struct BodyWatcher {
    MonsterId Id;
    Vector3 Position;
};

class BodyWorld {
public:
    virtual ~BodyWorld() = default;
    // Null between levels: bodies then touch nothing.
    virtual const LevelGeometry* Geometry() const = 0;
    // The level piece of the breakable window that holds the triangle, -1 when none does.
    virtual std::int32_t WindowPieceOf(const CollisionTriangle& /*triangle*/) const { return -1; }
    virtual bool IsPaneBroken(std::int32_t /*piece*/) const { return false; }
    // Every pane of the window takes the damage; true when one broke now.
    virtual bool HitPanes(std::int32_t /*piece*/, float /*damage*/) { return false; }
    // The picture of the window's pane, which its shards show.
    virtual TextureResource* PaneTexture(std::int32_t /*piece*/) const { return nullptr; }
    // The box of the window's piece.
    virtual BoundingBox WindowBox(std::int32_t /*piece*/) const { return {}; }
    // Whether the triangle's piece lets bodies through now and then (leaves).
    virtual bool IsPassThrough(const CollisionTriangle& triangle) const;
    // The instances placed in the level.
    virtual std::span<ModelInstance* const> Models() const { return {}; }
    // Game seconds per real second; bodies that move in real time divide by it.
    virtual float GameSpeed() const { return 1.0f; }
    virtual bool IsNetworkServer() const { return false; }
    // A snapshot of a moving body for the clients.
    virtual void SendBodyState(const PhysicsBody& /*body*/) {}
    // The impact of a body of the kind on a surface material, at a volume.
    virtual bool HasImpactSound(int /*shapeKind*/) const { return false; }
    virtual void PlayImpactSound(int /*shapeKind*/, int /*material*/, const Vector3& /*point*/,
                                 float /*volume*/) {}
    // The members of the local side, in list order.
    virtual std::vector<BodyWatcher> LocalSideMembers() const { return {}; }
    virtual bool HasLineOfFire(MonsterId /*member*/, const PhysicsBody& /*body*/) const {
        return false;
    }
    // A member saw a moving object: the camera may go there, the game may pause.
    virtual void ObjectSpotted(MonsterId /*member*/, const PhysicsBody& /*body*/) {}
    virtual bool IsSelectedControlled() const { return false; }
    // A moving body met no level and no other body: whether it touches a character that it
    // bounces off, with the point and the normal. A knife may stick in the character instead.
    virtual bool CharacterContact(PhysicsBody& /*body*/, Vector3& /*point*/, Vector3& /*normal*/) {
        return false;
    }
    // Whether the character's skinned model lets its body come to rest.
    virtual bool MayComeToRest(const PhysicsBody& /*body*/) { return true; }
};

// The world's, or one that a test installed (Installed<BodyWorld, Implementation>); without
// either a world of nothing.
BodyWorld& CurrentBodyWorld();

}  // namespace w9
