// Explosions, blast waves, live grenades and mines.
#include <gtest/gtest.h>

#include <map>

#include "scene/effect_test_world.h"
#include "scene/effects/blast_wave.h"
#include "scene/effects/explosion.h"
#include "scene/effects/mines.h"
#include "scene/effects/throw_record.h"
#include "scene/effects/thrown_explosive.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using test::EffectTestWorld;

TEST(ExplosionRecord, PacksTwentyFivePlusSixBytesAndRefusesShortPayloads) {
    ExplosionRecord record;
    record.ObjectId = 7;
    record.Position = {1, 2, 3};
    record.Seed = 99;
    record.ExplosionId = 40;
    record.Hits = {{3, 12, 2}, {9, 13, 5}};
    std::vector<std::byte> bytes = PackExplosionRecord(record);
    ASSERT_EQ(bytes.size(), 25u + 6 * 2);

    std::optional<ExplosionRecord> back = UnpackExplosionRecord(bytes, {});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ObjectId, 7);
    EXPECT_EQ(back->Position, (Vector3{1, 2, 3}));
    EXPECT_EQ(back->Seed, 99);
    ASSERT_EQ(back->Hits.size(), 2u);
    EXPECT_EQ(back->Hits[1].Fragment, 9);
    EXPECT_EQ(back->Hits[1].Character, 13);
    EXPECT_EQ(back->Hits[1].BodyPart, 5);

    // A peer that claims more hits than it sent, and hits of characters this peer does not know.
    EXPECT_FALSE(UnpackExplosionRecord(std::span(bytes).first(bytes.size() - 1), {}));
    EXPECT_FALSE(UnpackExplosionRecord(std::span(bytes).first(20), {}));
    auto known = [](std::int32_t character, std::int32_t part) {
        return character == 12 && part < 4;
    };
    back = UnpackExplosionRecord(bytes, known);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Hits.size(), 1u);
    EXPECT_EQ(back->Hits[0].Character, 12);
}

struct RecordingSite : ExplosionSite {
    std::optional<ExplosiveValues> Explosive(std::int32_t id) override {
        if (id == 1) return values;
        return std::nullopt;
    }
    void RemoveExplosive(std::int32_t id) override { removed.push_back(id); }
    void FireFragment(const Vector3&, const Vector3&, float, const std::optional<FragmentHit>&,
                      std::int32_t) override {
        ++fragments;
    }
    void StartWave(const Vector3&, std::int32_t, std::int32_t, float radius, float) override {
        ++waves;
        waveRadius = radius;
    }

    ExplosiveValues values;
    std::vector<std::int32_t> removed;
    int fragments = 0, waves = 0;
    float waveRadius = 0;
};

TEST(ThrowRecord, PacksFortyEightBytesInFieldOrderAndRefusesShortPayloads) {
    ThrowRecord record;
    record.ReleasePoint = {1, 2, 3};
    record.LandingPoint = {-4, 5.5f, 6};
    record.GroundObjectId = 7;
    record.Spin = 2.5f;
    record.DoNotSetup = -1;
    record.Velocity = {0, 0, 9};
    std::vector<std::uint8_t> bytes = PackThrowRecord(record);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[24], 7);     // the object id after two vectors
    EXPECT_EQ(bytes[31], 0x40);  // 2.5f is 0x40200000
    EXPECT_EQ(bytes[32], 0xFF);  // -1
    EXPECT_EQ(bytes[47], 0x41);  // 9.0f is 0x41100000, the last field
    std::optional<ThrowRecord> back = UnpackThrowRecord(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->LandingPoint, record.LandingPoint);
    EXPECT_EQ(back->DoNotSetup, -1);
    EXPECT_FLOAT_EQ(back->Spin, 2.5f);
    EXPECT_EQ(back->Velocity, record.Velocity);
    test::FeedDamagedCopies(bytes, [](std::span<const std::uint8_t> copy) {
        return UnpackThrowRecord(copy).has_value();
    });
    EXPECT_FALSE(UnpackThrowRecord(std::span(bytes).first(47)));
}

TEST(Explosion, FiresItsFragmentsAndFlashesForASecond) {
    EffectTestWorld scene;
    RecordingSite site;
    site.values.Fragments = 300;
    site.values.Sound = "Explosions\\Grenade.wav";
    site.values.WaveRadius = 6;
    Explode(*scene.world, site, 1, {0, 0.1f, 0});
    EXPECT_GE(site.fragments, 240);
    EXPECT_LE(site.fragments, 255);  // never more than a byte can count
    EXPECT_EQ(site.waves, 1);
    // The wave takes the explosive's own reach, although the object has gone by then.
    EXPECT_EQ(site.waveRadius, 6);
    EXPECT_EQ(site.removed, std::vector<std::int32_t>{1});
    EXPECT_EQ(scene.surroundings.Sounds.size(), 1u);

    scene.Frames(11, 0.05f);  // 0.5 s of flash: full range
    ASSERT_FALSE(scene.surroundings.Ranges.empty());
    EXPECT_FLOAT_EQ(scene.surroundings.Ranges.back(), 20);
    scene.Frames(5, 0.05f);
    EXPECT_NEAR(scene.surroundings.Ranges.back(), 20 * 0.25f * 2, 0.01f);
    scene.Frames(20, 0.05f);
    EXPECT_EQ(scene.surroundings.Released, 1);

    // A late record of an object that has gone: fire only, no sound, light or fragments.
    ExplosionRecord late;
    late.ObjectId = 5;
    int fragments = site.fragments;
    std::size_t sounds = scene.surroundings.Sounds.size();
    ApplyExplosion(*scene.world, site, late);
    EXPECT_EQ(site.fragments, fragments);
    EXPECT_EQ(scene.surroundings.Sounds.size(), sounds);
    EXPECT_EQ(scene.world->FindNextByType(EffectType::Explosion), nullptr);
}

struct BlastTargets : BlastSite {
    void CollectTargets(std::vector<BlastTarget>& out) override { out = targets; }
    void Hit(const BlastTarget& target, const ExplosionWave&, float) override {
        ++hits[target.Key];
    }
    void ShakeCamera(const Vector3&, float, float, std::int32_t id) override {
        shakes.push_back(id);
    }

    std::vector<BlastTarget> targets;
    std::map<std::int64_t, int> hits;
    std::vector<std::int32_t> shakes;
};

TEST(ExplosionWave, HitsWhatItsShellPassesOnceAndEndsAtItsRadius) {
    EffectTestWorld scene;
    BlastTargets site;
    site.targets = {{BlastTarget::Kind::Character, 1, {3, 0, 0}},
                    {BlastTarget::Kind::GroundObject, 2, {0, 0, 5.5f}},
                    {BlastTarget::Kind::LooseBody, 3, {0, 0, 8}}};
    EffectHandle wave = StartExplosionWave(*scene.world, site, {}, 6, 10, 1, -1);
    scene.Frames(9, 0.05f);  // 8 steps: 6 m after 0.4 s
    EXPECT_EQ(site.hits[1], 1);
    EXPECT_EQ(site.hits[2], 1);
    EXPECT_EQ(site.hits[3], 0);
    EXPECT_TRUE(scene.world->Contains(wave));
    // One shake, under the wave's own serial: a wave without a network id still has an id.
    EXPECT_EQ(site.shakes, std::vector<std::int32_t>{wave.Serial});
    scene.Frame();
    EXPECT_FALSE(scene.world->Contains(wave));

    // A wave of no item type ends at once.
    EffectHandle empty = StartExplosionWave(*scene.world, site, {}, 6, 10, -1, -1);
    scene.Frames(2, 0.05f);
    EXPECT_FALSE(scene.world->Contains(empty));

    // A client keeps its spent wave, and hits no characters of its own.
    scene.surroundings.Decides = false;
    site.hits.clear();
    wave = StartExplosionWave(*scene.world, site, {}, 6, 10, 1, -1);
    scene.Frames(12, 0.05f);
    EXPECT_EQ(site.hits[1], 0);
    EXPECT_EQ(site.hits[2], 1);
    EXPECT_TRUE(scene.world->Contains(wave));
}

struct Grenade : ExplosiveCarrier {
    std::int32_t ObjectId() const override { return 4; }
    OwnerMotion Motion() const override { return {{0, 0.1f, 0}, velocity}; }
    void SetVelocity(const Vector3& v) override { velocity = v; }
    void GoOff() override { ++blasts; }
    void StartFlightSound() override { ++sounds; }
    void StopFlightSound() override { --sounds; }

    Vector3 velocity{0, 0, 3};
    int blasts = 0;
    int sounds = 0;
};

ExplosiveValues HandGrenade(ExplosiveType type) {
    ExplosiveValues v;
    v.Type = type;
    v.FuseMin = 2;
    v.FuseMax = 3;
    v.DelayMin = 1;
    v.DelayMax = 1.5f;
    return v;
}

TEST(LiveExplosive, GoesOffAfterFuseAndDelayOrOnAContactOnceTheFuseBurnt) {
    EffectTestWorld scene;
    Grenade grenade;
    LiveExplosive live(grenade, HandGrenade(ExplosiveType::StdDefense));
    live.Arm(*scene.world);
    EXPECT_TRUE(live.HandleContact({0, 1, 0}));  // the fuse still burns
    scene.Frames(61, 0.05f);                     // 3 s
    EXPECT_EQ(grenade.blasts, 0);
    EXPECT_TRUE(live.FuseBurnt());
    scene.Frames(30, 0.05f);  // 4.5 s at most
    EXPECT_EQ(grenade.blasts, 1);

    Grenade second;
    LiveExplosive contact(second, HandGrenade(ExplosiveType::StdOffensive));
    contact.Arm(*scene.world);
    scene.Frames(61, 0.05f);
    EXPECT_FALSE(contact.HandleContact({0, 1, 0}));
    EXPECT_EQ(second.blasts, 1);
}

TEST(LiveExplosive, AirBurstBouncesOnceAndASmokeGrenadeNeverGoesOff) {
    EffectTestWorld scene;
    Grenade shell;
    LiveExplosive airBurst(shell, HandGrenade(ExplosiveType::AirBurst));
    airBurst.Arm(*scene.world);
    EXPECT_EQ(shell.sounds, 1);
    EXPECT_TRUE(airBurst.HandleContact({0, 0.5f, 0}));
    EXPECT_EQ(shell.velocity, (Vector3{0, 7.5f, 0}));
    EXPECT_EQ(shell.sounds, 0);
    EXPECT_TRUE(airBurst.HandleContact({0, 1, 0}));  // only the first bounce counts
    EXPECT_EQ(shell.velocity, (Vector3{0, 7.5f, 0}));
    scene.Frames(5, 0.05f);  // 0.17 s
    EXPECT_EQ(shell.blasts, 1);

    Grenade smoke;
    ExplosiveValues values = HandGrenade(ExplosiveType::Smoke);
    values.SmokeDuration = 5;
    LiveExplosive smoker(smoke, values);
    smoker.Arm(*scene.world);
    EXPECT_TRUE(smoker.HandleContact({0, 1, 0}));
    scene.Frames(120, 0.05f);
    EXPECT_EQ(smoke.blasts, 0);
    EXPECT_TRUE(scene.world->Contains(smoker.Smoke()));
}

TEST(LiveExplosive, ADestroyedFuseTakesItsTimersAndTrailWithIt) {
    EffectTestWorld scene;
    Grenade rocket;
    EffectHandle fuse, delay, alarm, trail;
    {
        LiveExplosive live(rocket, HandGrenade(ExplosiveType::AirBurst));
        live.Arm(*scene.world);
        fuse = live.FuseTimer();
        delay = live.DelayTimer();
        alarm = live.AlarmTimer();
        trail = live.SmokeTrail();
        scene.Frames(3, 0.05f);
        for (EffectHandle h : {fuse, delay, alarm, trail}) EXPECT_TRUE(scene.world->Contains(h));
    }
    for (EffectHandle h : {fuse, delay, alarm, trail}) EXPECT_FALSE(scene.world->Contains(h));
    EXPECT_EQ(rocket.sounds, 0);
    scene.Frames(100, 0.05f);  // nothing calls back into the gone grenade
    EXPECT_EQ(rocket.blasts, 0);
}

struct MineField : MineSite {
    std::vector<MineCharacter> Characters() override { return people; }
    const LevelGeometry* Geometry() override { return level; }
    void Explode() override { ++blasts; }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    std::string LocalText(int id) override {
        return id == 943 ? "Armed in %d s (100%)" : "Mine armed";
    }

    const LevelGeometry* level = nullptr;
    std::vector<MineCharacter> people;
    std::vector<std::string> messages;
    int blasts = 0;
};

TEST(Mine, ArmsOverItsTimeThenGoesOffWhenSomeoneComesNear) {
    EffectTestWorld scene;
    MineField field;
    field.level = &scene.surroundings.Level;
    MineState mine({MineType::Land, true, 2.5f, 1.0f}, field);
    mine.Plant({0, 0, 0}, 50, false);
    ASSERT_EQ(field.messages.size(), 1u);
    EXPECT_EQ(field.messages[0], "Armed in 2 s (100%)");  // the text is no format

    field.people = {{1, 0, {0.5f, 0, 0}, {0.5f, 1.7f, 0}, 2, false}};
    for (int i = 0; i < 20; ++i) {  // 2 s: still arming
        mine.Update(0.1f, scene.world.operator->());
        mine.Step(0.1f);
    }
    EXPECT_EQ(field.blasts, 0);
    for (int i = 0; i < 6; ++i) mine.Update(0.1f, scene.world.operator->());
    EXPECT_EQ(mine.Stage, MineStage::Armed);
    EXPECT_EQ(field.messages.back(), "Mine armed");
    mine.Step(0.1f);
    EXPECT_EQ(field.blasts, 1);
}

TEST(Mine, WireTrapGoesOffWhenItsWireIsCrossed) {
    MineField field;
    MineState trap({MineType::String, true, 0, 1.0f}, field);
    trap.Plant({-2, 0, 0}, 0, true);
    trap.EndPos = {2, 0, 0};
    trap.Stage = MineStage::Armed;
    // Along the wire: nothing.
    field.people = {{1, 0, {-1.5f, 0, 0.5f}, {}, 2, false}};
    trap.Step(0.1f);
    field.people[0].Position = {1.5f, 0, 0.5f};
    trap.Step(0.1f);
    EXPECT_EQ(field.blasts, 0);
    // Across it.
    field.people[0].Position = {0, 0, 0.6f};
    trap.Step(0.1f);
    field.people[0].Position = {0, 0, -0.6f};
    trap.Step(0.1f);
    EXPECT_EQ(field.blasts, 1);
}

TEST(Mine, ControlledMineNeverGoesOffByItself) {
    MineField field;
    MineState mine({MineType::Controlled, false, 0, 3.0f}, field);
    mine.Plant({}, 0, true);
    mine.Stage = MineStage::Armed;
    field.people = {{1, 0, {}, {}, 0, false}};
    mine.Step(0.1f);
    EXPECT_EQ(field.blasts, 0);
}

TEST(Mine, DetectionTimeNeverThroughDazzledNightVision) {
    MineSightInput in;
    in.EyeSight = 50;
    in.Distance = 3;
    in.Exposure = 0.5f;
    float plain = MineDetectionTime(in);
    EXPECT_LT(plain, 1e6f);
    in.SkillSapper = 100;  // a better sapper's mine is found sooner
    EXPECT_NEAR(MineDetectionTime(in), plain / 2, 1e-4f);
    in.NightVision = true;
    in.Exposure = 0.8f;
    EXPECT_EQ(MineDetectionTime(in), 1e6f);
    in.NightVision = false;
    in.HeadingDeviation = 1.5f;  // out of the view cone
    EXPECT_EQ(MineDetectionTime(in), 1e6f);
}

}  // namespace
}  // namespace w9
