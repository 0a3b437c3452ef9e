#include "scene/effects/bullet_hit.h"

#include "core/math/random.h"
#include "level/geometry/collision_triangle.h"
#include "render/textures/texture_resource.h"
#include "render/world/world_batches.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/sparks.h"

namespace w9 {

namespace {

// The localized text of the hint that a shot found a switch.
constexpr int SwitchHintText = 1048;
constexpr Argb HintYellow = 0xFFFFFF00u;

}  // namespace

void BulletTrail::Init(EffectWorld& world, float flightTime, float speed, bool manyPellets) {
    Texture = world.Pictures().Trail;
    Width = manyPellets ? 0.008f : 0.02f;
    Length = speed * 0.014285714f;
    EndOffset = flightTime * speed - 0.2f;
    Pending = true;
    Finished = EndOffset <= StartOffset;
}

void BulletTrail::Update(const Vector3& start, const Vector3& position,
                         const Vector3& flightDirection, EffectSurroundings& surroundings) {
    if (Finished) return;
    float d = VectorDistance(start, position);
    if (d < StartOffset) return;
    float head = d < EndOffset ? d : EndOffset;
    float tail = std::max(StartOffset, head - Length);
    if (d > EndOffset + Length) {
        if (!Pending) {
            Finished = true;
            return;
        }
        Pending = false;
    }
    Vector3 tailPoint = start + flightDirection * tail;
    Vector3 headPoint = start + flightDirection * head;
    Vector3 centre = (tailPoint + headPoint) * 0.5f;
    float length = VectorDistance(tailPoint, headPoint);
    Vector3 camera = surroundings.CameraPosition();
    float distance = VectorDistance(camera, centre);
    float width = distance < 5.0f ? Width : distance * Width * 0.15f;
    Vector3 side = Normalize(Cross(camera - centre, flightDirection));
    if (WorldBatches* batches = surroundings.Batches(); batches && Texture)
        batches->QueueOrientedQuad(Texture, centre, flightDirection, side, length, width, false);
}

void ApplyLevelImpact(EffectWorld& world, LevelImpact& impact, ShotImpactHooks& hooks,
                      BulletHitInfo* info) {
    EffectSurroundings& surroundings = world.Surroundings();
    int material = impact.Triangle ? impact.Triangle->Material() : 0;
    if (material < 0) material = 0;

    // A bullet that does not glance off goes on through the obstacle.
    bool ricochet = hooks.Ricochet(info);
    bool penetrates = !ricochet;
    if (impact.HasBody) {
        std::string sound = surroundings.ImpactSound(material, ricochet);
        if (!sound.empty())
            surroundings.PlaySoundAt(sound, impact.End, ricochet ? 10.0f : 20.0f, 20.0f);
    }
    SpawnSparks(world, impact.Distance, impact.Point, impact.FlightDirection, impact.Normal);

    bool paneBroke = false;
    if (impact.Triangle && surroundings.IsBreakableMaterial(material)) {
        if (hooks.HitPane(*impact.Triangle)) {
            paneBroke = true;
            impact.Triangle = nullptr;
            if (penetrates) ++impact.Holes;
        }
    } else {
        surroundings.BreakLampsOnPath(impact.Start, impact.Point);
        world.Decals().AddImpactDecal(surroundings.Textures(), std::int32_t(DecalKind::Impact),
                                      Decal::Permanent, impact.Triangle, impact.Point,
                                      impact.Normal, surroundings.ImpactTextures(material),
                                      nullptr);
    }

    if (impact.Triangle && surroundings.SwitchHintPending(*impact.Triangle) &&
        RandomUnit() < 0.1f) {
        // The text comes from the data: it is shown as it stands, never used as a format.
        surroundings.ShowMessage(surroundings.LocalText(SwitchHintText), HintYellow);
        surroundings.ClearSwitchHint(*impact.Triangle);
    }

    if (penetrates)
        hooks.Penetrate(info, paneBroke);
    else if (info)
        info->Penetrates = false;
}

}  // namespace w9
