// The world's effects in a save: what is kept comes back as it was, what a moment shows is not
// kept, and a damaged block is refused.
#include "save/records/effect_records.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "physics/ground_object.h"
#include "scene/effect_test_world.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/explosion.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/smoke_clouds.h"
#include "scene/effects/thrown_explosive.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using test::EffectTestWorld;

struct Grenade : ExplosiveCarrier {
    std::int32_t ObjectId() const override { return 4; }
    OwnerMotion Motion() const override { return {{0, 0.1f, 0}, {}}; }
    void GoOff() override { ++blasts; }
    int blasts = 0;
};

ExplosiveValues HandGrenade() {
    ExplosiveValues v;
    v.Type = ExplosiveType::StdDefense;
    v.FuseMin = 2;
    v.FuseMax = 3;
    v.DelayMin = 1;
    v.DelayMax = 1.5f;
    return v;
}

std::string Written(const EffectWorld& world) {
    TextStream out = TextStream::Deferred();
    WriteEffectWorld(world, out);
    return std::string(out.Text());
}

bool Read(EffectWorld& world, std::string_view text) {
    TextReader in = TextReader::OverMemory(text, "effects");
    return ReadEffectWorld(world, in);
}

// A world with a mark on the wall, a live grenade's three timers, a smoke cloud and what a save
// does not keep: a remark's timer and a cloud parked in the second list.
std::string Populate(EffectTestWorld& scene, Grenade& grenade) {
    EffectWorld& world = *scene.world;
    world.SetNextId(7);
    Decal& mark = world.Decals().Edit(3);
    mark.Life = 12;
    mark.Position = {3, 1, 0.5f};
    mark.AxisU = {0, 0, 0.05f};
    mark.AxisV = {0, 0.05f, 0};
    mark.Visible = true;
    mark.Kind = static_cast<int>(DecalKind::Impact);
    world.Decals().SetLastIndex(3);
    auto live = std::make_unique<LiveExplosive>(grenade, HandGrenade());
    live->Arm(world);
    StartSmokeCloud(world, {1, 0.1f, 2}, {}, -1, 9);
    CreateEffectTimer(
        world, TimerKind::Remark, 2, [] {}, false, false);
    EffectHandle parked = StartSmokeCloud(world, {-4, 0.1f, 2}, {}, -1, 9);
    world.SetActive(parked, false);
    scene.Frames(10, 0.05f);
    std::string text = Written(world);
    live.reset();
    world.DestroyAll();
    return text;
}

TEST(EffectRecords, KeptEntriesComeBackAsTheyWereAndTheGrenadeGoesOffOnTime) {
    EffectTestWorld scene;
    Grenade first;
    std::string saved = Populate(scene, first);
    EXPECT_EQ(scene.world->Count(), 0u);
    // Three timers and one cloud; the remark and the parked cloud are not kept.
    for (auto [word, count] : {std::pair{"\nTimer", 3}, {"\nSmoke", 1}, {"FuncType 4", 0}}) {
        int found = 0;
        for (auto at = saved.find(word); at != std::string::npos; at = saved.find(word, at + 1))
            ++found;
        EXPECT_EQ(found, count) << word;
    }

    ASSERT_TRUE(Read(*scene.world, saved));
    Grenade again;
    LiveExplosive restored(again, HandGrenade());
    restored.Restore(*scene.world);
    EXPECT_EQ(Written(*scene.world), saved);
    EXPECT_EQ(scene.world->NextId(), 7);
    EXPECT_TRUE(scene.world->Decals().At(3).Visible);
    EXPECT_EQ(scene.world->Decals().LastIndex(), 3);
    EXPECT_TRUE(restored.Armed());
    EXPECT_FALSE(restored.FuseBurnt());
    EXPECT_TRUE(scene.world->Contains(restored.DelayTimer()));
    // The fuse (2 to 3 s) and the delay (1 to 1.5 s more) run on from the half second gone.
    scene.Frames(30, 0.05f);
    EXPECT_EQ(again.blasts, 0);
    scene.Frames(70, 0.05f);
    EXPECT_EQ(again.blasts, 1);
}

TEST(EffectRecords, DamagedBlocksAreRefusedAndTimersOfNothingAreDropped) {
    EffectTestWorld scene;
    Grenade grenade;
    std::string saved = Populate(scene, grenade);
    struct Case {
        std::string_view From, To;
    };
    for (Case c : {Case{"NextID  7", "NextID -1"}, Case{"Current  3", "Current 150"},
                   Case{"Slot  3", "Slot 999"}, Case{"FuncType  1", "FuncType 9"},
                   Case{"TimeLeft ", "TimeLeft nan"}, Case{"GEIID  1 12", "GEIID 1 3"}}) {
        std::string damaged = saved;
        ASSERT_NE(damaged.find(c.From), std::string::npos) << c.From;
        damaged.replace(damaged.find(c.From), c.From.size(), c.To);
        EXPECT_FALSE(Read(*scene.world, damaged)) << c.To;
        scene.world->DestroyAll();
    }
    // Two entries of one serial: the second is refused.
    std::string twice = saved;
    std::size_t timer = twice.find("\nTimer");
    std::size_t next = twice.find("\nTimer", timer + 1);
    twice.insert(next, twice.substr(timer, next - timer));
    EXPECT_FALSE(Read(*scene.world, twice));
    scene.world->DestroyAll();

    // Timers that no explosive takes back go once the level's objects are read.
    Installed<BodyLists> lists;
    ASSERT_TRUE(Read(*scene.world, saved));
    RestoreArmedExplosives();
    for (EffectHandle handle : scene.world->Entries())
        EXPECT_FALSE(scene.world->ResolveAs<EffectTimer>(handle));
    scene.world->DestroyAll();

    test::FeedDamagedCopies(
        std::span(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()),
        [&](std::span<const std::uint8_t> bytes) {
            bool read =
                Read(*scene.world,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            scene.world->DestroyAll();
            return read;
        },
        {.MaxCuts = 512, .FlippedCopies = 300});
}

// A flying shell that leaves a trail, and a smoke grenade.
struct Flying : ExplosiveCarrier {
    explicit Flying(std::int32_t id) : id(id) {}
    std::int32_t ObjectId() const override { return id; }
    OwnerMotion Motion() const override { return {{1, 2, 3}, {6, 0, 0}}; }
    void GoOff() override {}
    std::int32_t id;
};

ExplosiveValues Shell(ExplosiveType type) {
    ExplosiveValues v = HandGrenade();
    v.Type = type;
    v.SmokeDuration = 9;
    return v;
}

int Count(const std::string& text, std::string_view word) {
    int found = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++found;
    return found;
}

TEST(EffectRecords, TrailsAndCloudsFollowTheirGrenadesAgainAndTheFireOfABlastGoesOn) {
    EffectTestWorld scene;
    EffectWorld& world = *scene.world;
    Flying shell(5), smoker(6);
    auto trailing = std::make_unique<LiveExplosive>(shell, Shell(ExplosiveType::AirBurst));
    auto smoking = std::make_unique<LiveExplosive>(smoker, Shell(ExplosiveType::Smoke));
    trailing->Arm(world);
    smoking->Arm(world);
    StartExplosionSprites(world, {0, 1, 0});
    scene.Frames(4, 0.05f);
    std::string saved = Written(world);
    EXPECT_EQ(Count(saved, "\nParticleSystem "), 2);
    EXPECT_GT(Count(saved, "\nParticle "), 2);
    EXPECT_EQ(Count(saved, "\nOwner  5"), 1);
    trailing.reset();
    smoking.reset();
    world.DestroyAll();

    ASSERT_TRUE(Read(world, saved));
    Flying shellAgain(5), smokerAgain(6);
    LiveExplosive trail(shellAgain, Shell(ExplosiveType::AirBurst));
    LiveExplosive smoke(smokerAgain, Shell(ExplosiveType::Smoke));
    trail.Restore(world);
    smoke.Restore(world);
    EXPECT_EQ(Written(world), saved);
    auto* emitter = world.ResolveAs<ParticleEmitter>(trail.SmokeTrail());
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->Owner);
    auto* cloud = world.ResolveAs<SmokeCloudEffect>(smoke.Smoke());
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->Cloud().HasOwner());
    // The trail goes on making smoke behind the shell, and the blast's emitter makes the rest of
    // its twenty sprites and ends.
    const float lastParticle = emitter->LastId;
    scene.Frames(2, 0.05f);
    EXPECT_GT(emitter->LastId, lastParticle);
    scene.Frames(40, 0.05f);
    EXPECT_EQ(Count(Written(world), "\nParticleSystem "), 1);

    // A damaged emitter or particle is refused.
    for (auto [from, to] :
         {std::pair<std::string_view, std::string_view>{"SystemType  1", "SystemType  2"},
          {"ParticlesLeft  -1", "ParticlesLeft  -7"},
          {"Age  ", "Age  nan "}}) {
        std::string damaged = saved;
        ASSERT_NE(damaged.find(from), std::string::npos) << from;
        damaged.replace(damaged.find(from), from.size(), to);
        world.DestroyAll();
        EXPECT_FALSE(Read(world, damaged)) << to;
    }
    world.DestroyAll();
}

}  // namespace
}  // namespace w9
