// Blood: a few drops fly from a wound as small bodies drawn as fading sprites. A drop that will
// land on fixed level geometry near by leaves a stain there, first a short growing sequence on
// the surface, then a permanent mark in the decal ring. Drops whose landing place is far away,
// missing or on a moving piece are never made.
#pragma once

#include <string>
#include <vector>

#include "core/math/vector.h"
#include "scene/effects/effect_body.h"
#include "scene/effects/effect_world.h"

namespace w9 {

struct CollisionTriangle;
class TextureResource;

// How the drops of a wound fly; drawn before the drops are made.
struct BloodSpray {
    Vector3 Direction;  // the flight direction, never downwards
    float Speed = 0;
    float Spread = 0;
    int Drops = 0;  // 1 to 4; 0 when there is no blood
};

// The spray of `amount` of damage (or bleeding) on a character of that maximum health, hit
// along `direction`; draws the number of drops.
BloodSpray PlanBloodSpray(float amount, float maxHealth, const Vector3& direction);

// The one entry point: the blood of a hit or a bleeding wound. `exitDistance` is how far along
// the direction the ray leaves the character's mesh, or a negative value when it does not meet it.
void SpawnBlood(EffectWorld& world, float amount, const Vector3& hitPoint, const Vector3& direction,
                float maxHealth, float exitDistance);

class BloodDrop final : public Effect {
public:
    // The drop's body, its jittered flight and its landing place; Failed() when it would land
    // nowhere near, or on a switchable piece.
    BloodDrop(EffectWorld& world, float frameRate, float life, const Vector3& start,
              const Vector3& direction, float speed, float spread);
    bool Failed() const { return m_Failed; }

    bool Update(float dt) override;
    // A drop that leaves the world of itself lands: its stain starts.
    void Leave(bool finalTeardown) override;

    const EffectBody& Body() const { return m_Body; }
    float Alpha() const { return m_Alpha; }
    float Scale() const { return m_Scale; }

private:
    std::vector<TextureResource*> m_Frames;
    float m_FrameRate;
    int m_Frame = 0;
    float m_FrameTimer = 0;
    float m_Life;
    float m_Scale;
    float m_Alpha;
    EffectBody m_Body;
    bool m_HasLanding = false;
    Vector3 m_LandingPoint{0, 1000000.0f, 0};
    Vector3 m_LandingNormal;
    const CollisionTriangle* m_LandingTriangle = nullptr;
    bool m_Failed = false;
};

// The growing stain where a drop landed; when its frames have played it becomes a decal.
class BloodStain final : public Effect {
public:
    BloodStain(std::vector<TextureResource*> frames, const Vector3& position, const Vector3& axisU,
               const Vector3& axisV, float size, const CollisionTriangle* triangle)
        : m_Frames(std::move(frames)),
          m_Position(position),
          m_AxisU(axisU),
          m_AxisV(axisV),
          m_Size(size),
          m_Triangle(triangle) {}
    bool Update(float dt) override;
    void Leave(bool finalTeardown) override;

private:
    std::vector<TextureResource*> m_Frames;
    Vector3 m_Position, m_AxisU, m_AxisV;
    float m_Size;
    const CollisionTriangle* m_Triangle;
    int m_Frame = 0;
    float m_Clock = 0;
};

}  // namespace w9
