// Smoke clouds in the world: starting one when a smoke grenade goes off, running it as an effect,
// the list of live clouds that sight tests walk, drawing every cloud's particles once a frame,
// and keeping clouds in saved games (a cloud is saved by what made it and rebuilt by simulation).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scene/effects/effect_world.h"
#include "scene/effects/smoke_cloud.h"

namespace w9 {

struct CameraView;
class TextReader;
class TextStream;

namespace gfx {
class Device;
}

struct SmokeVertex {
    float X, Y, Z;
    std::uint32_t Colour;
    float U, V;
};

// The particles of the last frame the game ran, kept per cloud while it is paused.
struct CloudVertices {
    const SmokeCloud* Cloud = nullptr;
    std::vector<SmokeVertex> Vertices;
};

// The live clouds of an effect world, newest first, and what each drew last.
struct SmokeCloudList {
    std::vector<SmokeCloud*> Clouds;
    std::vector<CloudVertices> Drawn;
};

// A cloud is in its world's list while its effect lasts.
class SmokeCloudEffect final : public Effect {
public:
    SmokeCloudEffect(EffectWorld& world, std::unique_ptr<SmokeCloud> cloud);
    ~SmokeCloudEffect() override;
    bool Update(float dt) override;
    SmokeCloud& Cloud() { return *m_Cloud; }

private:
    SmokeCloudList& m_Clouds;
    std::unique_ptr<SmokeCloud> m_Cloud;
};

// Starts the cloud of a grenade lying at the origin; `duration` is its smoke value, the emitters'
// life in seconds before the time scale.
EffectHandle StartSmokeCloud(EffectWorld& world, const Vector3& origin, EmitterOwner owner,
                             std::int32_t ownerId, float duration);

// Whether no live cloud of the current effect world lays its thick smoke on the segment.
bool IsSightClearOfSmoke(const Vector3& from, const Vector3& to);
// The live clouds of the current effect world, newest first.
std::vector<const SmokeCloud*> LiveSmokeClouds();

// The grey of the particles by the daylight fraction (0 at night, 1 by full day): smoke is lit by
// the sky, so that it stands dim in the dark instead of glowing white.
std::uint8_t SmokeGrey(float daylight);
// Draws the particles of every cloud in the grey of the daylight; they are rebuilt only while the
// game runs.
void DrawSmokeClouds(gfx::Device& device, const CameraView& view, bool paused, float daylight = 1);

// The save's record of a cloud: owner id, origin, elapsed, emitter life, fade-in time.
void WriteSmokeCloud(TextStream& stream, const SmokeCloud& cloud);
// Rebuilds a saved cloud by running it for its elapsed time (at most a few minutes of it) in
// steps of 0.1, drawing from a generator seeded by the record, so that a cloud loaded twice is the
// same cloud and the game's own draws are left as they were. The owner is resolved by id (none
// when it no longer resolves); without a lookup the id is kept for the explosive that owns the
// cloud to take it back.
using SmokeOwnerLookup = std::function<EmitterOwner(std::int32_t)>;
EffectHandle ReadSmokeCloud(TextReader& reader, EffectWorld& world, const SmokeOwnerLookup& lookup);

}  // namespace w9
