// The world effects on a manual clock: particles, timers, flashes, sparks, decals, blood, trails
// and laser beams.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "scene/effect_test_world.h"
#include "scene/effects/blood.h"
#include "scene/effects/bullet_hit.h"
#include "scene/effects/decal_ring.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/laser_sight.h"
#include "scene/effects/muzzle_flash.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/sparks.h"

namespace w9 {
namespace {

using test::EffectTestWorld;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.X, b.X, tolerance);
    EXPECT_NEAR(a.Y, b.Y, tolerance);
    EXPECT_NEAR(a.Z, b.Z, tolerance);
}

TEST(BillboardParticle, FrameModesOverThreeFrames) {
    struct Case {
        ParticleFrameMode Mode;
        std::vector<int> Frames;  // after each step of one frame time; -1: the particle ended
    };
    const Case cases[] = {
        {ParticleFrameMode::PingPong, {1, 2, 1, 0, 1, 2}},
        {ParticleFrameMode::Loop, {1, 2, 0, 1}},
        {ParticleFrameMode::HoldLast, {1, 2, 2, 2}},
        {ParticleFrameMode::Once, {1, 2, -1}},
    };
    EffectTestWorld scene;
    for (const Case& c : cases) {
        BillboardParticle particle;
        particle.Textures.assign(3, nullptr);
        particle.FrameTime = 0.1f;
        particle.FrameMode = c.Mode;
        for (std::size_t i = 0; i < c.Frames.size(); ++i) {
            bool goesOn = particle.Update(0.1001f, scene.surroundings);
            if (c.Frames[i] < 0) {
                EXPECT_FALSE(goesOn) << int(c.Mode);
            } else {
                EXPECT_TRUE(goesOn) << int(c.Mode) << " step " << i;
                EXPECT_EQ(particle.Frame, c.Frames[i]) << int(c.Mode) << " step " << i;
            }
        }
    }
}

TEST(BillboardParticle, ShrinksFadesAndSpinsToTheirLimits) {
    EffectTestWorld scene;
    BillboardParticle shrinking;
    shrinking.WidthScale = 0.02f;
    shrinking.HeightScale = 0.05f;
    shrinking.ShrinkRate = 0.1f;
    EXPECT_TRUE(shrinking.Update(0.1f, scene.surroundings));
    EXPECT_FALSE(shrinking.Update(0.15f, scene.surroundings));
    EXPECT_EQ(shrinking.WidthScale, 0);

    BillboardParticle spinning;
    spinning.SpinAngle = 3.1f;
    spinning.SpinRate = 1;
    EXPECT_TRUE(spinning.Update(0.1f, scene.surroundings));
    EXPECT_EQ(spinning.SpinAngle, -std::numbers::pi_v<float>);  // a jump, not a reduction

    // Two frames with no frame time would never leave the frame loop.
    BillboardParticle frozen;
    frozen.Textures.assign(2, nullptr);
    frozen.FrameTime = 0;
    EXPECT_TRUE(frozen.Update(1, scene.surroundings));
}

TEST(BillboardParticle, EveryQuadButThePlainFacingOneTakesTheDepthBias) {
    EffectTestWorld scene;
    TextureResource* picture = Installed<TextureCache>::Find()->GetTexture("spot.tga", {}, true);
    ASSERT_NE(picture, nullptr);
    struct Case {
        ParticleOrientation Orientation;
        float SpinAngle;
        bool Billboard;  // queued as a camera-facing billboard, else as a quad
        int Bias;
    };
    const Case cases[] = {
        {ParticleOrientation::Facing, 0, true, 0},
        {ParticleOrientation::Facing, 0.5f, false, 5},  // turned: drawn as an angled quad
        {ParticleOrientation::Angled, 0, false, 5},
        {ParticleOrientation::AxisFacing, 0, false, 5},
        {ParticleOrientation::Plane, 0, false, 5},
        {ParticleOrientation::PlaneTinted, 0, false, 5},
    };
    for (const Case& c : cases) {
        WorldBatches& batches = scene.surroundings.Batches_;
        batches.Clear();
        BillboardParticle particle;
        particle.Textures = {picture};
        particle.Orientation = c.Orientation;
        particle.SpinAngle = c.SpinAngle;
        particle.DepthBias = 5;
        particle.AxisA = {1, 0, 0};
        particle.AxisB = {0, 1, 0};
        particle.AxisC = {0, 0, 1};
        ASSERT_TRUE(particle.Update(0.01f, scene.surroundings));
        int orientation = int(c.Orientation);
        if (c.Billboard) {
            ASSERT_EQ(batches.Billboards().size(), 1u) << orientation;
            EXPECT_TRUE(batches.Quads().empty()) << orientation;
            EXPECT_EQ(batches.Billboards()[0].Records[0].DepthBias, c.Bias) << orientation;
        } else {
            ASSERT_EQ(batches.Quads().size(), 1u) << orientation;
            EXPECT_TRUE(batches.Billboards().empty()) << orientation;
            EXPECT_EQ(batches.Quads()[0].Records[0].DepthBias, c.Bias) << orientation;
        }
    }
}

TEST(BillboardParticle, AnAngledParticleLiesAsTheBatchesTurnedQuad) {
    EffectTestWorld scene;
    TextureResource* picture = Installed<TextureCache>::Find()->GetTexture("spot.tga", {}, true);
    ASSERT_NE(picture, nullptr);
    BillboardParticle particle;
    particle.Textures = {picture};
    particle.Orientation = ParticleOrientation::Angled;
    particle.Position = {1, 2, 3};
    particle.AxisB = {0.3f, 9, 0.7f};  // the second angle is the spin angle
    particle.SpinAngle = 0.5f;
    particle.WidthScale = 0.02f;
    particle.HeightScale = 0.03f;
    ASSERT_TRUE(particle.Update(0, scene.surroundings));
    EXPECT_EQ(particle.AxisB.Y, 0.5f);
    WorldBatches turned;
    turned.QueueRotatedQuad(picture, {1, 2, 3}, {0.3f, 0.5f, 0.7f}, picture->Width * 0.02f,
                            picture->Height * 0.03f, false);
    const WorldQuad& got = scene.surroundings.Batches_.Quads().at(0).Records.at(0);
    const WorldQuad& want = turned.Quads().at(0).Records.at(0);
    for (int i = 0; i < 4; ++i) {
        ExpectNear(got.Corners[i].Position, want.Corners[i].Position);
        EXPECT_EQ(got.Corners[i].U, want.Corners[i].U);
        EXPECT_EQ(got.Corners[i].V, want.Corners[i].V);
    }
}

// A flat mark with a least size keeps its own size up close and, far off, a width that grows
// with the distance, its height in proportion.
TEST(BillboardParticle, ALeastSizeWidensAFarMarkOnly) {
    EffectTestWorld scene;
    TextureResource* picture = Installed<TextureCache>::Find()->GetTexture("spot.tga", {}, true);
    ASSERT_NE(picture, nullptr);
    const float own = picture->Width * 0.01f;
    struct Case {
        float Distance;
        float Width;
    };
    for (Case c : {Case{1, own}, Case{own / 0.02f * 0.5f, own}, Case{40, 40 * 0.02f}}) {
        scene.surroundings.Batches_ = WorldBatches{};
        scene.surroundings.Camera = {0, 0, 0};
        BillboardParticle particle;
        particle.Textures = {picture};
        particle.Orientation = ParticleOrientation::Angled;
        particle.AxisB = {-1.5704823f, 0, 0};
        particle.Position = {0, 0, c.Distance};
        particle.WidthScale = particle.HeightScale = 0.01f;
        particle.LeastWidthPerMetre = 0.02f;
        ASSERT_TRUE(particle.Update(0, scene.surroundings));
        const WorldQuad& quad = scene.surroundings.Batches_.Quads().at(0).Records.at(0);
        float width = std::max(VectorDistance(quad.Corners[0].Position, quad.Corners[1].Position),
                               VectorDistance(quad.Corners[0].Position, quad.Corners[2].Position));
        EXPECT_NEAR(width, c.Width, 1e-3f) << c.Distance;
    }
}

TEST(TimedMarker, FadesOverItsLastSecondsWhateverTheSteps) {
    struct Case {
        float Time;
        int Flags;
        float Step;
        int Alpha;  // of the 200 given, once the steps are done
    };
    // A 3 s marker fades from 1.7 s on: at 2.35 s 0.65 s are left, half of 1.3 s.
    const Case cases[] = {
        {3, 0, 0.05f, 100},
        {3, 0, 0.01f, 100},
        {3, TimedMarker::NoFadeFlag, 0.05f, 200},
        {1, 0, 0.05f, 200},  // too short to fade
    };
    for (const Case& c : cases) {
        TimedMarker marker("Real-Time", 337, 483, 0xC8FF0000u, 10, c.Time, c.Flags);
        float left = c.Time;
        float until = c.Time >= 3 ? 0.65f : 0.35f;
        while (left - c.Step > until - 1e-4f) {
            ASSERT_TRUE(marker.Update(c.Step));
            left -= c.Step;
        }
        EXPECT_NEAR(AlphaOf(marker.Colour()), c.Alpha, 1) << c.Time << " " << c.Step;
        EXPECT_EQ(marker.Colour() & 0x00FFFFFFu, 0x00FF0000u);
    }
}

TEST(EffectTimer, RepeatsEveryDelayAndEndsWithoutRepeat) {
    EffectTestWorld scene;
    int calls = 0, once = 0;
    CreateEffectTimer(
        *scene.world, TimerKind::Alarm, 0.2f, [&] { ++calls; }, false, true);
    EffectHandle single = CreateEffectTimer(
                              *scene.world, TimerKind::Fuse, 0.3f, [&] { ++once; }, false, false)
                              .Handle();
    scene.Frames(11, 0.1f);  // the first frame only registers: ten steps of 0.1 s
    EXPECT_EQ(calls, 3);     // below 0 after 0.3, 0.6 and 0.9 s
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(scene.world->Contains(single));
}

TEST(EffectTimer, IsFoundByWhatItIsFor) {
    EffectTestWorld scene;
    CreateEffectTimer(
        *scene.world, TimerKind::Alarm, 0.2f, [] {}, false, true, 7);
    EffectHandle fuse = CreateEffectTimer(
                            *scene.world, TimerKind::Fuse, 1, [] {}, false, false, 9)
                            .Handle();
    EffectHandle newer = CreateEffectTimer(
                             *scene.world, TimerKind::Delay, 2, [] {}, false, false, 9)
                             .Handle();
    CreateEffectTimer(
        *scene.world, TimerKind::Remark, 1, [] {}, false, false);
    // The newest of the active list first; a parked one is still found.
    ASSERT_NE(FindTimerFor(*scene.world, 9), nullptr);
    EXPECT_EQ(FindTimerFor(*scene.world, 9)->Handle(), newer);
    scene.world->SetActive(newer, false);
    EXPECT_EQ(FindTimerFor(*scene.world, 9)->Handle(), fuse);
    scene.world->Remove(fuse);
    EXPECT_EQ(FindTimerFor(*scene.world, 9)->Handle(), newer);
    EXPECT_EQ(FindTimerFor(*scene.world, 8), nullptr);
    EXPECT_EQ(FindTimerFor(*scene.world, EffectTimer::NoSubject), nullptr);
}

TEST(MuzzleFlash, StretchesFadesAndLeavesTheListAfterATenth) {
    EffectTestWorld scene;
    FlashShape shape;
    shape.Short = {{0, 0, 0}, {0.1f, 0.05f, 0}, {0.1f, -0.05f, 0}};
    shape.Long = {{0, 0, 0}, {0.5f, 0.05f, 0}, {0.5f, -0.05f, 0}};
    shape.U = shape.V = {0, 1, 1};
    shape.Indices = {0, 1, 2};
    shape.Parts = {{nullptr, 0, 3}};
    MuzzleFlashSet set(shape, {});
    MuzzleFlash& flash = set.Make();
    flash.Attach(set.Pair(1), {1, 1, 1, 0});
    ASSERT_TRUE(flash.Drawable());
    EffectEntry& entry = scene.world->Add(EffectType::MuzzleFlash,
                                          std::make_unique<MuzzleFlashEffect>(set, flash, nullptr));
    entry.RealTime = false;

    EXPECT_FLOAT_EQ(FlashAlpha(0), 0.625f);
    EXPECT_FLOAT_EQ(FlashAlpha(0.04f), 1.125f);
    EXPECT_NEAR(FlashAlpha(0.1f), 0, 1e-6f);
    scene.Frame(0.02f, 0.02f);  // registration
    scene.Frame(0, 0.02f);      // the clock stands: the flash keeps its look
    EXPECT_EQ(flash.Phase(), 0);
    scene.Frames(2, 0.04f);
    EXPECT_NEAR(flash.Phase(), 0.8f, 1e-5f);
    EXPECT_NEAR(flash.Alpha, FlashAlpha(0.08f), 1e-5f);
    EXPECT_EQ(set.Live().size(), 1u);
    scene.Frame(0.04f, 0.04f);  // 0.12 s: over
    EXPECT_TRUE(set.Live().empty());

    MuzzleFlash& none = set.Make();
    none.Attach(set.Pair(2), {2, 1, 1, 0});  // the second pair could not be had
    EXPECT_FALSE(none.Drawable());
}

TEST(Sparks, CountFallsWithDistanceAndSparksFlyOffTheSurface) {
    struct Case {
        float Distance;
        int Draw;
        int Count;
    };
    const Case cases[] = {{0, 0, 5},   {0, 5, 10},  {150, 0, 2},   {150, 5, 5},
                          {180, 0, 1}, {180, 5, 3}, {240, 5, 1},   {240, 4, 1},
                          {240, 0, 0}, {241, 5, 0}, {240.1f, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(SparkCount(c.Distance, c.Draw), c.Count) << c.Distance;
    ExpectNear(MirrorOnSurface({0, -1, 0}, {0, 1, 0}), {0, 1, 0});
    ExpectNear(MirrorOnSurface(Normalize({1, -1, 0}), {0, 1, 0}), Normalize({1, 1, 0}));

    EffectTestWorld scene;
    SpawnSparks(*scene.world, 0, {0, 0.01f, 0}, {0, -1, 0}, {0, 1, 0});
    std::size_t made = scene.world->Count();
    EXPECT_GE(made, 5u);
    EXPECT_LE(made, 10u);
    scene.Frames(60, 0.05f);  // 3 s: every spark has landed or burnt out
    EXPECT_EQ(scene.world->Count(), 0u);
}

TEST(DecalRing, SlotsAreReusedInTurnAndEmptyRowsLeaveNoMark) {
    DecalRing ring;
    TextureResource hole;
    TextureResource* picture = &hole;
    for (int i = 1; i <= 151; ++i) {
        Decal* decal = ring.AddImpactDecal(nullptr, 0, Decal::Permanent, nullptr, {float(i), 0, 0},
                                           {0, 1, 0}, {}, picture);
        ASSERT_NE(decal, nullptr);
        if (i == 1) {
            EXPECT_EQ(ring.LastIndex(), 1);
        } else if (i == 150) {
            EXPECT_EQ(ring.LastIndex(), 0);
        }
    }
    EXPECT_EQ(ring.At(1).Position.X, 151);  // the 151st overwrote the first
    EXPECT_EQ(
        ring.AddImpactDecal(nullptr, 0, Decal::Permanent, nullptr, {}, {0, 1, 0}, {}, nullptr),
        nullptr);
    EXPECT_EQ(ring.LastIndex(), 1);

    // A timed decal never stores the value that means permanent.
    EffectTestWorld scene;
    Decal& timed = ring.Edit(5);
    timed.Life = 0.5f;
    timed.Visible = true;
    ring.Update(1.5f, scene.surroundings);
    EXPECT_EQ(timed.Life, 0.5f);
}

TEST(DecalRing, SurfaceAxesFollowTheLargestComponent) {
    struct Case {
        Vector3 Normal, U, V;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        {{0, 0.8f, 0.6f}, {1, 0, 0}, {0, 0.6f, -0.8f}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Vector3 u, v;
        BuildSurfaceAxes(u, v, c.Normal);
        ExpectNear(u, c.U);
        ExpectNear(v, c.V);
    }
}

TEST(Blood, SprayFollowsTheShareOfHealthTaken) {
    SeedRandom(5);
    Random next = GameRandom();
    int r = next.Int(3);
    BloodSpray light = PlanBloodSpray(3, 40, {0, 0, 1});
    EXPECT_EQ(light.Drops, 1);
    EXPECT_FLOAT_EQ(light.Speed, 5.6f);
    EXPECT_FLOAT_EQ(light.Spread, 1.0f);
    ExpectNear(light.Direction, {0, 0, -1});  // back towards the shooter

    next = GameRandom();
    r = next.Int(3);
    BloodSpray heavy = PlanBloodSpray(20, 40, {0, -1, 1});
    EXPECT_EQ(heavy.Drops, r + 2);
    EXPECT_FLOAT_EQ(heavy.Speed, 15);
    EXPECT_FLOAT_EQ(heavy.Spread, 0.25f);
    EXPECT_EQ(heavy.Direction.Y, 0);  // never downwards

    next = GameRandom();
    r = next.Int(3);
    EXPECT_EQ(PlanBloodSpray(12, 40, {0, 0, 1}).Drops, std::min(r + 1, 2) + 1);
    EXPECT_EQ(PlanBloodSpray(0, 40, {0, 0, 1}).Drops, 0);
    EXPECT_EQ(PlanBloodSpray(-3, 40, {0, 0, 1}).Drops, 0);
}

TEST(Blood, DropsNeedANearLandingAndLeaveAStainThatBecomesADecal) {
    EffectTestWorld scene;
    // High in the air nothing lies within 2 m of the drops' way.
    SpawnBlood(*scene.world, 20, {0, 30, 0}, {0, 0, 1}, 40, -1);
    EXPECT_EQ(scene.world->Count(), 0u);

    // Against the wall at x = 3, close by; then in the open, where a level shot sprays the drops
    // sideways and they fall to the floor, light and heavy hits alike.
    struct Case {
        float Amount;
        Vector3 HitPoint, Direction;
        bool OnFloor;
    };
    const Case cases[] = {
        {30, {2.8f, 1.2f, 0}, {1, 0, 0}, false},
        {3, {-10, 1.3f, 0}, {0, 0, 1}, true},
        {30, {-10, 1.3f, 0}, {0, 0, 1}, true},
    };
    // Stains on the floor and on the wall.
    auto stains = [&scene] {
        std::pair<int, int> count;
        for (int slot = 0; slot < DecalRing::Slots; ++slot) {
            const Decal& decal = scene.world->Decals().At(slot);
            if (decal.Kind != int(DecalKind::Stain)) continue;
            (std::abs(decal.Position.X - 3) < 0.1f ? count.second : count.first) += 1;
        }
        return count;
    };
    for (const Case& c : cases) {
        auto before = stains();
        for (int seed = 0; seed < 5; ++seed) {
            SeedRandom(seed);
            SpawnBlood(*scene.world, c.Amount, c.HitPoint, c.Direction, 40, -1);
            EXPECT_GT(scene.world->Count(), 0u) << c.Amount << " seed " << seed;
            scene.Frames(50, 0.05f);  // 2.5 s: the drops have faded and their stains run
            scene.Frames(30, 0.05f);  // the stains have played their frames
            EXPECT_EQ(scene.world->Count(), 0u);
        }
        auto after = stains();
        if (c.OnFloor)
            EXPECT_GT(after.first, before.first) << c.Amount;
        else
            EXPECT_GT(after.second, before.second) << c.Amount;
    }
}

TEST(Blood, DropsFadeInRealTimeWhileThePauseHoldsThemStill) {
    EffectTestWorld scene;
    SpawnBlood(*scene.world, 30, {2.8f, 1.2f, 0}, {1, 0, 0}, 40, -1);
    ASSERT_GT(scene.world->Count(), 0u);
    scene.Frame();
    scene.surroundings.Paused = true;
    std::vector<Vector3> before;
    for (EffectHandle h : scene.world->Entries())
        if (auto* drop = scene.world->ResolveAs<BloodDrop>(h))
            before.push_back(drop->Body().Position());
    scene.Frame(0, 0.5f);
    std::size_t i = 0;
    for (EffectHandle h : scene.world->Entries()) {
        if (auto* drop = scene.world->ResolveAs<BloodDrop>(h)) {
            ExpectNear(drop->Body().Position(), before[i++]);
            EXPECT_LT(drop->Alpha(), 1.0f);
        }
    }
    for (int k = 0; k < 4; ++k) scene.Frame(0, 0.5f);  // 2.5 s of real time: gone while paused
    for (EffectHandle h : scene.world->Entries())
        EXPECT_EQ(scene.world->ResolveAs<BloodDrop>(h), nullptr);
}

TEST(BulletTrail, ShortShotsHaveNoneAndFarTrailsWiden) {
    EffectTestWorld scene;
    BulletTrail shortShot;
    shortShot.Init(*scene.world, 0.001f, 400, false);  // 0.4 m
    EXPECT_TRUE(shortShot.Finished);

    BulletTrail trail;
    trail.Init(*scene.world, 0.25f, 400, false);  // 100 m
    EXPECT_FALSE(trail.Finished);
    EXPECT_FLOAT_EQ(trail.Length, 400.0f / 70);
    // Runs out: one more drawing past the end, then finished.
    trail.Update({0, 1, 0}, {0, 1, 120}, {0, 0, 1}, scene.surroundings);
    EXPECT_FALSE(trail.Finished);
    trail.Update({0, 1, 0}, {0, 1, 120}, {0, 0, 1}, scene.surroundings);
    EXPECT_TRUE(trail.Finished);
}

TEST(LaserSight, BeamWidensWithLengthAndAVerticalBeamIsALine) {
    auto strips = LaserBeamStrips({0, 1, 0}, {0, 1, 100});
    float width = strips[0][2].Position.Y - strips[0][3].Position.Y;
    EXPECT_NEAR(width, 0.004f + 100 * std::sin(0.000104719758f), 1e-6f);
    EXPECT_NEAR(width, 0.0145f, 0.0001f);
    ExpectNear(strips[1][0].Position, strips[1][1].Position);

    auto vertical = LaserBeamStrips({0, 0, 0}, {0, 10, 0});
    for (const auto& strip : vertical)
        for (const ColouredTexturedVertex& v : strip) {
            EXPECT_NEAR(v.Position.X, 0, 1e-6f);
            EXPECT_NEAR(v.Position.Z, 0, 1e-6f);
        }
}

TEST(ParticleEmitter, MakesParticlesByTimeWithCarryOverAndEndsAtItsLimit) {
    EffectTestWorld scene;
    int spawned = 0;
    ParticleEmitter& emitter =
        CreateParticleEmitter(*scene.world, EmitterKind::ExplosionSprites, {0, 1, 0}, 20, 0.005f,
                              0.1f, BillboardParticle{}, [&](ParticleEmitter&) { ++spawned; });
    scene.Frame();
    scene.Frame(0.25f, 0.25f);
    EXPECT_EQ(spawned, 3);
    EXPECT_NEAR(emitter.TimeToNewEntity, 0.05f, 1e-5f);

    // A rate that is not positive (from a damaged save) makes nothing rather than hang.
    EffectHandle stuck;
    int none = 0;
    CreateParticleEmitter(
        *scene.world, EmitterKind::FuseSmoke, {}, -1, 0.001f, 0, BillboardParticle{},
        [&](ParticleEmitter&) { ++none; }, &stuck);
    scene.Frames(3);
    EXPECT_EQ(none, 0);

    // An emitter following a body from A to B spreads one update's particles along the way.
    std::vector<Vector3> births;
    Vector3 body{0, 0, 0};
    ParticleEmitter& follow = CreateParticleEmitter(
        *scene.world, EmitterKind::FuseSmoke, body, -1, 0.001f, 4, BillboardParticle{},
        [&](ParticleEmitter& e) { births.push_back(e.LerpEmitter); });
    follow.Owner = [&] { return std::optional<OwnerMotion>({body, {1, 0, 0}}); };
    follow.FollowStep = [&](ParticleEmitter& e, float) { e.Emitter = body; };
    scene.Frame();
    body = {4, 0, 0};
    births.clear();
    scene.Frame(1, 1);
    ASSERT_EQ(births.size(), 4u);
    for (int i = 0; i < 4; ++i) ExpectNear(births[i], {float(i), 0, 0});
}

}  // namespace
}  // namespace w9
