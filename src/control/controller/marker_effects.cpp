// The controller's world markers: looping billboard quads lying in the level, one picture or a
// numbered sequence of them.
#include "control/controller/cursor_markers.h"
#include "core/base/installed.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"
#include "scene/effects/effect_blocks.h"

namespace w9 {
namespace {

// Metres of width per metre from the camera: at the camera's view angle some 4 per cent of the
// screen's height, 32 pixels on a screen 768 high. Lying flat, a far mark shows a fraction of
// that in height, so less would leave a sliver.
constexpr float LeastAimMarkWidth = 0.035f;

EffectHandle StartMarker(const Vector3& at, std::vector<TextureResource*> pictures, float size,
                         float frameTime, const Vector3& orientation) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world || pictures.empty() || !pictures.front()) return {};
    BillboardParticle marker;
    marker.Position = at;
    marker.Textures = std::move(pictures);
    marker.WidthScale = marker.HeightScale = size;
    marker.FrameTime = frameTime > 0 ? frameTime : 0.05f;
    marker.FrameMode = ParticleFrameMode::Loop;
    marker.Orientation = ParticleOrientation::Angled;
    marker.AxisB = orientation;
    return StartParticleEffect(*world, marker, true).Handle();
}

std::vector<TextureResource*> Sequence(std::string_view baseName, std::string_view extension,
                                       int count) {
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!textures || count <= 0) return {};
    return LoadTextureSequence(*textures, baseName, extension, count);
}

}  // namespace

EffectHandle MakeTextureMarker(const Vector3& at, TextureResource* picture, float size,
                               const Vector3& orientation) {
    return StartMarker(at, {picture}, size, 0, orientation);
}

// The second size is the time each picture of the sequence shows.
EffectHandle MakeSpriteMarker(const Vector3& at, std::string_view baseName,
                              std::string_view extension, int count, float size, float height) {
    return StartMarker(at, Sequence(baseName, extension, count), size, height,
                       FlatMarkerOrientation);
}

EffectHandle MakeOrientedSpriteMarker(const Vector3& at, std::string_view baseName,
                                      std::string_view extension, int count, float size,
                                      float height, const Vector3& orientation) {
    return StartMarker(at, Sequence(baseName, extension, count), size, height, orientation);
}

// The style word of a marker is its depth bias: the larger it is, the more surely the picture
// lies over the ground and the other markers where they meet.
void SetMarkerStyle(EffectHandle marker, int style) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return;
    if (auto* particle = world->ResolveAs<ParticleEffect>(marker))
        particle->Particle().DepthBias = style;
}

void KeepMarkerLegible(EffectHandle marker) {
    EffectWorld* world = CurrentEffectWorld();
    if (auto* particle = world ? world->ResolveAs<ParticleEffect>(marker) : nullptr)
        particle->Particle().LeastWidthPerMetre = LeastAimMarkWidth;
}

std::optional<Vector3> MarkerPosition(EffectHandle marker) {
    EffectWorld* world = CurrentEffectWorld();
    auto* particle = world ? world->ResolveAs<ParticleEffect>(marker) : nullptr;
    if (!particle) return std::nullopt;
    return particle->Particle().Position;
}

void TurnMarker(EffectHandle marker, const Vector3& orientation) {
    EffectWorld* world = CurrentEffectWorld();
    if (auto* particle = world ? world->ResolveAs<ParticleEffect>(marker) : nullptr)
        particle->Particle().AxisB = orientation;
}

void DrawWorldLine(const Vector3& from, const Vector3& to, float width, std::uint32_t colour) {
    PrimitiveQueue* queue = Installed<PrimitiveQueue>::Find();
    Vector3 along = to - from;
    Vector3 across{along.Z, 0, -along.X};
    if (!queue || LengthSquared(across) <= 0) return;
    across = Normalize(across) * (width / 2);
    // Both windings, so that the band shows from above and from below.
    const ColouredVertex band[] = {
        {from - across, colour}, {from + across, colour}, {to - across, colour},
        {to - across, colour},   {from + across, colour}, {to + across, colour},
        {from - across, colour}, {to - across, colour},   {from + across, colour},
        {from + across, colour}, {to - across, colour},   {to + across, colour},
    };
    queue->QueueColored(band, gfx::Primitive::TriangleList, true, false);
}

}  // namespace w9
