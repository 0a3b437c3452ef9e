// The bodies' world in the running game: the current level's collision surface, windows and
// models, the game clock, the network role, the impact sounds and the player's side. It keeps
// nothing of its own; the world holds it for the bodies to ask.
#pragma once

#include "physics/body_world.h"

namespace w9 {

class LevelBodyWorld final : public BodyWorld {
public:
    const LevelGeometry* Geometry() const override;
    std::int32_t WindowPieceOf(const CollisionTriangle& triangle) const override;
    bool IsPaneBroken(std::int32_t piece) const override;
    bool HitPanes(std::int32_t piece, float damage) override;
    BoundingBox WindowBox(std::int32_t piece) const override;
    TextureResource* PaneTexture(std::int32_t piece) const override;
    std::span<ModelInstance* const> Models() const override;
    float GameSpeed() const override;
    // Every weight class but the first has a row of sounds by surface material.
    bool HasImpactSound(int shapeKind) const override;
    void PlayImpactSound(int shapeKind, int material, const Vector3& point, float volume) override;
    bool IsNetworkServer() const override;
    void SendBodyState(const PhysicsBody& body) override;
    std::vector<BodyWatcher> LocalSideMembers() const override;
    bool HasLineOfFire(MonsterId member, const PhysicsBody& body) const override;
    bool IsSelectedControlled() const override;
    bool CharacterContact(PhysicsBody& body, Vector3& point, Vector3& normal) override;
};

}  // namespace w9
