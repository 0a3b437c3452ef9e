// Marks that stay on the level's surfaces: bullet holes and blood stains. The ring has 150 slots
// used in turn, so the newest 150 marks stay and the oldest is overwritten. A decal lies on a
// level triangle and hides with the piece it lies on (a broken pane, an opened door).
//
// Beside the ring: the glow sprite of lamp coronas and the solid colour pictures of markers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/math/colour.h"
#include "core/math/vector.h"

namespace w9 {

struct CollisionTriangle;
class EffectSurroundings;
class TextureCache;
class TextureResource;

// Stored values.
enum class DecalKind : std::int32_t { Impact = 0, Stain = 2 };

struct Decal {
    static constexpr float Permanent = -1.0f;

    float Life = 0;  // seconds left; Permanent; dead when not above 0 and not Permanent
    Vector3 AxisU;   // half axes of the quad
    Vector3 AxisV;
    Vector3 Position;
    bool Visible = false;
    std::int32_t Kind = -1;
    // The triangle it lies on. The ring is replaced with every level, so it never outlives it.
    const CollisionTriangle* Triangle = nullptr;
    TextureResource* Texture = nullptr;
    Argb Colour = 0xFFFFFFFFu;

    bool Alive() const { return Life > 0 || Life == Permanent; }
};

// Unit axes spanning the plane of a unit normal.
void BuildSurfaceAxes(Vector3& u, Vector3& v, const Vector3& normal);

class DecalRing {
public:
    static constexpr int Slots = 150;
    static constexpr float ImpactSizeFactor = 0.05f;

    void ResetIndex() { m_Last = 0; }

    // A random picture of the row when no texture is given; none when neither gives one.
    Decal* AddImpactDecal(TextureCache* textures, std::int32_t kind, float life,
                          const CollisionTriangle* triangle, const Vector3& hitPoint,
                          const Vector3& normal, std::span<const std::string> textureRow,
                          TextureResource* texture);
    // Refused (null) on a triangle with a corner within 0.25 of the origin.
    Decal* AddStain(TextureCache* textures, std::int32_t kind, float life, float scale,
                    const CollisionTriangle* triangle, const Vector3& position,
                    const Vector3& axisU, const Vector3& axisV,
                    std::span<const std::string> textureRow, TextureResource* texture);

    // Ages the decals by the game step and queues the live, visible ones.
    void Update(float timeStep, EffectSurroundings& surroundings);
    // A decal lies on a visible piece unless that piece is a switch state.
    void RefreshVisibility(EffectSurroundings& surroundings);
    // A switch changed the piece's model: the decals on it (or on its next state) flip.
    void TogglePiece(std::int32_t piece, std::int32_t nextStatePiece);

    int LastIndex() const { return m_Last; }
    const Decal& At(int slot) const { return m_Decals[slot]; }
    // The save keeps the index and the live decals.
    void SetLastIndex(int index) { m_Last = index >= 0 && index < Slots ? index : 0; }
    Decal& Edit(int slot) { return m_Decals[slot]; }

private:
    Decal& Advance();

    std::array<Decal, Slots> m_Decals{};
    int m_Last = 0;
};

// A lamp's corona: a camera-facing sprite whose size follows the distance and grows and shrinks
// as the lamp comes into and out of view.
struct GlowSprite {
    float Size = 0;
    TextureResource* Texture = nullptr;
    Vector3 Position;
    float NearSize = 1.4f;
    float FarSize = 3.25f;
    float FarDistance = 70.0f;
    float NearDistance = 1.0f;
    Argb Colour = 0xFFFFFFFFu;
    float Slope = 0;
    float CheckTimer = 0;  // seconds to the next visibility test
    bool Visible = false;

    void Reset();
    void UpdateSlope();
    void SetPosition(const Vector3& point) { Position = point; }
    // Returns whether the glow is seen; distance gets its distance from the camera.
    bool Update(float timeStep, float fadeTime, float& distance, bool testVisibility,
                const Vector3* testPoint, EffectSurroundings& surroundings);
};

}  // namespace w9
