// The clouds of the sky: a pool of 250 flat cloud sprites that appear around a wandering centre,
// drift slowly along +z, fade in and out over five to ten minutes and lie on a wide, shallow cap
// above the camera, so that they sink towards the horizon as they drift away. They take their
// colour from the sun, the dome's glow and the moon. Positions are in the sky's camera-centred
// frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/colour.h"
#include "core/math/matrix.h"
#include "core/math/random.h"
#include "core/math/vector.h"

namespace w9 {

class TextureCache;
class TextureResource;
namespace gfx {
class Device;
}

inline constexpr int CloudCount = 250;
inline constexpr int CloudTextures = 3;
// The cap: half-width, height at its centre, and the share of a cloud's size that is drawn.
inline constexpr float CloudCapHalfWidth = 1500;
inline constexpr float CloudCapHeight = 230;
inline constexpr float CloudDrawnSize = 0.22f;

struct CloudCorner {
    Vector3 Position{};
    float U = 0, V = 0;
    float R = 255, G = 255, B = 255;
    float Alpha = 0;
};

// One cloud; a free one has a negative age.
struct CloudBillboard {
    int Texture = 0;
    Vector3 Position{};
    float Alpha = 0;
    Vector3 Velocity{};
    int Wind = 0;
    float AlphaRate = 0;
    float Age = -1;
    float Lifetime = 0;
    float Size = 0;
    float SizeRate = 0;
    float MaxAlpha = 255;
    std::array<CloudCorner, 4> Corners{};
    Matrix4 Frame = Matrix4::Identity();
    float RelightTimer = -1;

    CloudBillboard();
    bool Free() const { return Age < 0; }
    // A flat quad around the position, half the size times the texture's size on each side.
    void BuildCorners(float textureWidth, float textureHeight);
    // Places the corners on the cap, tilted with it; a cloud beyond the cap or shrunk away dies.
    void PlaceOnCap(float textureWidth, float textureHeight);
};

// The sky as the clouds' light sees it.
struct CloudLight {
    bool Night = false;
    Vector3 Sun{};
    Vector3 Moon{};
    ColorHSV DomeColour;
    float GlowFactor = 1;
    float Daylight = 1;
};

struct CloudVertex {
    float X = 0, Y = 0, Z = 0;
    Argb Colour = 0;
    float U = 0, V = 0;
};

class CloudLayer {
public:
    CloudLayer();

    // A new random centre and wind; every slot free. The textures give the clouds' shapes and
    // sizes (without them a 256 x 128 picture is assumed).
    void Init(TextureCache* textures, std::uint32_t seed, float skyRadius);
    // Moves, fades and places the clouds, then spawns new ones, relights those due and lets the
    // centre wander.
    void Update(float dt, const CloudLight& light);
    // Draws the clouds as the last update placed them.
    void Draw(gfx::Device& device);
    void MoveCentre(const Vector3& centre, const Vector3* target);
    void ResetRelight();

    const std::array<CloudBillboard, CloudCount>& Clouds() const { return m_Clouds; }
    const std::array<std::vector<CloudVertex>, CloudTextures>& Batches() const { return m_Batches; }
    const Vector3& Centre() const { return m_Centre; }

private:
    void Spawn(float dt);
    void Relight(const CloudLight& light);
    float TextureWidth(int index) const;
    float TextureHeight(int index) const;

    Random m_Random;
    TextureCache* m_TextureCache = nullptr;
    std::array<TextureResource*, CloudTextures> m_Textures{};
    std::array<CloudBillboard, CloudCount> m_Clouds;
    std::array<std::vector<CloudVertex>, CloudTextures> m_Batches;
    int m_Wind = 0;
    Vector3 m_Centre{};
    Vector3 m_Target{};
    float m_RecentreTimer = 2;
    float m_SpawnCarry = 0;
    float m_SkyRadius = 400;
};

}  // namespace w9
