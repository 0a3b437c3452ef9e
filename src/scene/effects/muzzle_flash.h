// Muzzle flashes: a small textured shape shown additively at a weapon's muzzle for a tenth of a
// second while it stretches from a short form to a long one. The two forms are two meshes with
// the same vertices in the same order; a flash blends their positions along the barrel (x) by
// its phase. The set of shapes is loaded once; every live flash is in its list, which the scene
// pass draws with the other see-through things.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class TextureResource;

namespace gfx {
class Device;
}

// What a weapon says of its flash.
struct FlashLook {
    int Kind = 0;      // 1 the first pair of shapes, 2 the second, anything else none
    float Width = 1;   // scale across the barrel
    float Length = 1;  // scale along it
    float Roll = 0;    // radians about the barrel
};

// One pair of shapes: the short and the long positions of each vertex, shared texture
// coordinates and faces, and the faces of each picture.
struct FlashShape {
    struct Part {
        TextureResource* Texture = nullptr;
        std::uint32_t FirstIndex = 0;
        std::uint32_t IndexCount = 0;
    };
    std::vector<Vector3> Short;
    std::vector<Vector3> Long;
    std::vector<float> U, V;
    std::vector<std::uint16_t> Indices;
    std::vector<Part> Parts;
    Vector3 BoxMin, BoxMax;  // of the short form

    bool Usable() const { return !Short.empty() && Short.size() == Long.size(); }
};

class MuzzleFlash {
public:
    static constexpr float Period = 0.1f;  // seconds from the short form to the long one

    // Without a usable pair the flash is never drawn.
    void Attach(const FlashShape* shape, const FlashLook& look);
    void Advance(float gameFrameTime) { m_Phase += gameFrameTime / Period; }
    void Draw(gfx::Device& device) const;
    // From the point to the flash's box, which stands on the muzzle point.
    float DistanceToBox(const Vector3& point) const;
    // That box in the world: centred on the muzzle point in x and z, rising from it in y.
    void WorldBox(Vector3& boxMin, Vector3& boxMax) const;

    Matrix4 World;  // the pose of the muzzle point
    float Alpha = 0;
    float Phase() const { return m_Phase; }
    bool Drawable() const { return m_Shape != nullptr; }

private:
    const FlashShape* m_Shape = nullptr;
    FlashLook m_Look;
    float m_Phase = 0;
};

// The look of a weapon's flash from the shape its data names ("flash" the first pair, "flash2"
// the second, anything else none), turned about the barrel by an angle of its own.
FlashLook FlashLookOf(std::string_view shape, float roll);

// The flash's opacity after e seconds: 0.625 at the start, 1.125 at 0.04 s, 0 at 0.1 s.
float FlashAlpha(float elapsed);

// The shapes and the live flashes. The one set is made with the game world.
class MuzzleFlashSet {
public:
    // A pair is two meshes of "Actors\\" + name with the same vertices; a pair that cannot be
    // loaded draws no flashes.
    MuzzleFlashSet();
    // For tests and tools: the pairs as given.
    MuzzleFlashSet(FlashShape first, FlashShape second);

    const FlashShape* Pair(int kind) const;
    MuzzleFlash& Make();
    void Destroy(const MuzzleFlash& flash);
    // The scene pass sorts and draws them with the other see-through things, once a frame.
    std::span<const std::unique_ptr<MuzzleFlash>> Live() const { return m_Live; }
    // Expires when the set goes, so that effects that outlive it leave it alone.
    std::weak_ptr<const int> Token() const { return m_Token; }

private:
    FlashShape m_First;
    FlashShape m_Second;
    std::vector<std::unique_ptr<MuzzleFlash>> m_Live;
    std::shared_ptr<const int> m_Token = std::make_shared<const int>(0);
};

// The world's set; null until the world's contents are set up.
MuzzleFlashSet* CurrentMuzzleFlashSet();

// The effect that runs a flash: each game step it follows the muzzle (while `follow` still gives
// its pose), stretches, and ends once a tenth of a second is over.
class MuzzleFlashEffect final : public Effect {
public:
    using Follow = std::function<std::optional<Matrix4>()>;

    MuzzleFlashEffect(MuzzleFlashSet& set, MuzzleFlash& flash, Follow follow)
        : m_Set(set), m_SetToken(set.Token()), m_Flash(&flash), m_Follow(std::move(follow)) {}
    bool Update(float dt) override;
    void Leave(bool finalTeardown) override;
    float Elapsed() const { return m_Elapsed; }

private:
    MuzzleFlashSet& m_Set;
    std::weak_ptr<const int> m_SetToken;
    MuzzleFlash* m_Flash;  // in the set's list until this effect leaves
    Follow m_Follow;
    float m_Elapsed = 0;
};

// Starts the flash of a shot at the muzzle pose; none without a flash set.
EffectHandle StartMuzzleFlash(EffectWorld& world, const FlashLook& look, const Matrix4& pose,
                              MuzzleFlashEffect::Follow follow = {});

}  // namespace w9
