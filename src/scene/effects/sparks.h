// Sparks thrown where a bullet strikes a hard surface: a handful of tiny bodies that fly off in
// the mirror direction of the shot, fall, and are drawn as two crossed streaks along their
// flight. A spark ends at its first contact, below height 0, or when its life runs out.
#pragma once

#include <memory>

#include "core/math/vector.h"
#include "scene/effects/effect_body.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class TextureResource;

class Spark final : public Effect {
public:
    Spark(float life, EffectBody body, TextureResource* texture)
        : m_Life(life), m_Body(body), m_Texture(texture) {}
    bool Update(float dt) override;
    const EffectBody& Body() const { return m_Body; }
    float Life() const { return m_Life; }

private:
    float m_Life;
    EffectBody m_Body;
    TextureResource* m_Texture;
};

// How many sparks a hit makes at that distance from the shot's start: (draw + 5) x (1 - d / 300),
// with draw 0 to 5; none beyond 240.
int SparkCount(float distance, int draw);

// Throws the sparks of a bullet that flew `distance` metres before it struck at the point.
void SpawnSparks(EffectWorld& world, float distance, const Vector3& point, const Vector3& direction,
                 const Vector3& normal);

// The bullet's direction mirrored on the surface: its reverse turned by pi about the normal.
Vector3 MirrorOnSurface(const Vector3& direction, const Vector3& normal);

}  // namespace w9
