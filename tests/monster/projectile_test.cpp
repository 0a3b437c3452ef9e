#include "monster/combat/projectile.h"

#include <gtest/gtest.h>

#include "core/files/byte_writer.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/combat/shot_record.h"
#include "physics/physics_body.h"
#include "save/records/effect_records.h"
#include "scene/effect_test_world.h"
#include "support/damaged_files.h"
#include "world/command_queue.h"

namespace w9 {
namespace {

constexpr std::string_view List = R"("Knife" Other 300 1 1 10
"Test Rounds" Ammo 900 2 1 60
"Test Shells" Ammo 901 2 1 60
)";
constexpr std::string_view Info =
    R"("Test Rounds" Speed 500 Mass 4 Deformation 0.2 Ricochet 0 Damage 0.1 Shock 0.05 Piercing 0.5 END
"Test Shells" Speed 100 Mass 40 Model "shell" Deformation 0.2 Ricochet 0 Damage 0.1 Shock 0.05 Piercing 0.5 END
)";

ItemDatabase LoadTypes() {
    ItemDatabase types;
    TextReader list = TextReader::OverMemory(List, "Items.");
    types.LoadList(list);
    TextReader info = TextReader::OverMemory(Info, "AmmoInfo.");
    types.LoadInfo(info);
    return types;
}

ShotRecord OnePellet(bool withCharacter, bool onSurface) {
    ShotRecord record;
    record.SpeedFactor = 0.9f;
    record.AmmoType = 1;
    record.Luck = 0.25f;
    record.Category = 5;
    ShotPellet pellet;
    if (withCharacter) {
        pellet.CharacterHit = MonsterId(7);
        pellet.BodyPart = 1;
    }
    pellet.Start = {1, 2, 3};
    pellet.End = {4, 5, 6};
    pellet.Distance = 5.2f;
    pellet.OnSurface = onSurface;
    if (onSurface) {
        pellet.SurfacePoint = {4, 5, 6};
        pellet.SurfaceNormal = {0, 0, -1};
        pellet.Triangle = 42;
    }
    record.Pellets.push_back(pellet);
    return record;
}

TEST(ShotRecord, PelletSizesFollowTheirOptionalFieldsAndSurviveTheWire) {
    ItemDatabase types = LoadTypes();
    struct Case {
        bool Character, Surface;
        std::size_t Bytes;
    };
    for (Case c : {Case{false, false, 15 + 33}, Case{true, false, 15 + 34},
                   Case{true, true, 15 + 62}, Case{false, true, 15 + 61}}) {
        ShotRecord record = OnePellet(c.Character, c.Surface);
        ByteWriter out;
        EXPECT_EQ(record.Pack(out), c.Bytes);
        std::size_t used = 0;
        auto back = ShotRecord::Unpack(out.Data(), types, &used);
        ASSERT_TRUE(back);
        EXPECT_EQ(used, c.Bytes);
        ASSERT_EQ(back->Pellets.size(), 1u);
        const ShotPellet& p = back->Pellets[0];
        EXPECT_EQ(p.CharacterHit, record.Pellets[0].CharacterHit);
        EXPECT_EQ(p.BodyPart, record.Pellets[0].BodyPart);
        EXPECT_EQ(p.OnSurface, c.Surface);
        EXPECT_EQ(p.Triangle, record.Pellets[0].Triangle);
        EXPECT_FLOAT_EQ(p.End.Z, 6);
        ShotSpec shot;
        ASSERT_TRUE(back->GetPellet(shot, 0, types));
        EXPECT_EQ(shot.Ammo, types.At(1));
        EXPECT_EQ(shot.Category, 5);
        EXPECT_FALSE(back->GetPellet(shot, 1, types));
    }
}

TEST(ShotRecord, ShortDamagedOrForeignRecordsAreRefused) {
    ItemDatabase types = LoadTypes();
    ShotRecord record = OnePellet(true, true);
    record.Pellets.push_back(record.Pellets[0]);
    ByteWriter out;
    record.Pack(out);
    test::FeedDamagedCopies(out.Data(), [&](std::span<const std::uint8_t> bytes) {
        return ShotRecord::Unpack(bytes, types, nullptr).has_value();
    });
    // A type that is not ammunition, or that this peer does not have.
    for (int type : {0, 9}) {
        record.AmmoType = type;
        ByteWriter other;
        record.Pack(other);
        EXPECT_FALSE(ShotRecord::Unpack(other.Data(), types, nullptr));
    }
}

TEST(ImpactRecord, FieldsAppearOnlyWhereTheyMeanSomething) {
    ImpactRecord gone;
    gone.Seed = 99;
    gone.ObstacleDeleted = true;
    ImpactRecord through;
    through.Seed = 5;
    through.Continuation = 12;
    through.ContinuationHit = MonsterId(3);
    through.TraceHit = true;
    through.Triangle = 8;
    ImpactRecord glance;
    glance.Ricochet = true;
    glance.Triangle = -1;
    struct Case {
        ImpactRecord Record;
        std::size_t Bytes;
    };
    for (const Case& c : {Case{gone, 5}, Case{through, 19}, Case{glance, 14}}) {
        ByteWriter out;
        EXPECT_EQ(c.Record.Pack(out), c.Bytes);
        std::size_t used = 0;
        auto back = ImpactRecord::Unpack(out.Data(), &used);
        ASSERT_TRUE(back);
        EXPECT_EQ(used, c.Bytes);
        EXPECT_EQ(back->Seed, c.Record.Seed);
        EXPECT_EQ(back->Ricochet, c.Record.Ricochet);
        EXPECT_EQ(back->Continuation, c.Record.Continuation);
        EXPECT_EQ(back->ContinuationHit, c.Record.ContinuationHit);
        EXPECT_EQ(back->TraceHit, c.Record.TraceHit);
        EXPECT_EQ(back->Triangle, c.Record.Triangle);
        test::FeedDamagedCopies(out.Data(), [](std::span<const std::uint8_t> bytes) {
            return ImpactRecord::Unpack(bytes).has_value();
        });
    }
}

struct ProjectileTest : CharacterTest {
    ProjectileTest() : types(LoadTypes()) {}

    ShotSpec Shot(const Vector3& from, const Vector3& to) {
        ShotSpec shot;
        shot.Ammo = types.At(1);
        shot.Start = from;
        shot.End = to;
        shot.Distance = VectorDistance(from, to);
        shot.Category = 5;
        return shot;
    }
    std::vector<Projectile*> Flying() {
        std::vector<Projectile*> found;
        for (EffectHandle handle : scene.world->Entries())
            if (auto* p = scene.world->ResolveAs<Projectile>(handle)) found.push_back(p);
        return found;
    }

    ItemDatabase types;
    test::EffectTestWorld scene;
};

TEST_F(ProjectileTest, FlightTimeComesFromDistanceAndSpeedAndTheShooterCountsIt) {
    Monster& shooter = Make();
    ShotSpec shot = Shot({0, 1, 0}, {0, 1, 25});
    shot.SpeedFactor = 0.5f;
    EffectHandle handle = CreateProjectile(shot, &shooter);
    Projectile* p = scene.world->ResolveAs<Projectile>(handle);
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->BulletSpeed, 250);
    EXPECT_FLOAT_EQ(p->InitBulletTime, 0.1f);
    EXPECT_EQ(shooter.ProjectilesInFlight, 1);
    EXPECT_TRUE(p->HitNotProcessed);
    // A new entry is first stepped in the frame after the one it was made in.
    scene.Frames(2, 0.05f);
    ExpectNear(p->BulletPos, {0, 1, 12.5f});
    EXPECT_TRUE(p->HitNotProcessed);
    scene.Frames(40, 0.05f);
    EXPECT_FALSE(scene.world->Contains(handle));
    EXPECT_EQ(shooter.ProjectilesInFlight, 0);
}

TEST_F(ProjectileTest, AShellWithAModelCarriesItAlongItsLine) {
    ShotSpec shot = Shot({0, 1, 0}, {0, 1, 10});
    shot.Ammo = types.At(2);
    ASSERT_EQ(shot.Ammo->Ammo.Model, "shell");
    EffectHandle handle = CreateProjectile(shot, nullptr);
    Projectile* p = scene.world->ResolveAs<Projectile>(handle);
    ASSERT_TRUE(p && p->Body);
    // Its forward axis points back to the muzzle.
    ExpectNear(p->Body->Orientation[2], {0, 0, -1});
    scene.Frames(3, 0.025f);
    ExpectNear(p->Body->Position, {0, 1, 5});
    // Rounds without a model carry none.
    EffectHandle plain = CreateProjectile(Shot({0, 1, 0}, {0, 1, 10}), nullptr);
    EXPECT_FALSE(scene.world->ResolveAs<Projectile>(plain)->Body);
}

TEST_F(ProjectileTest, RoundsInFlightComeBackFromASaveAndFlyOn) {
    Installed<ItemDatabase> installed(LoadTypes());
    auto written = [&] {
        TextStream out = TextStream::Deferred();
        WriteEffectWorld(*scene.world, out);
        return std::string(out.Text());
    };
    Monster& shooter = Make();
    CreateProjectile(Shot({0, 1, 0}, {0, 1, 25}), &shooter);
    ShotSpec shell = Shot({0, 1, 0}, {0, 1, 10});
    shell.Ammo = installed->At(2);
    shell.SpeedFactor = 0.8517f;
    CreateProjectile(shell, nullptr);
    scene.Frames(2, 0.02f);
    std::string saved = written();
    scene.world->DestroyAll();
    EXPECT_EQ(shooter.ProjectilesInFlight, 0);

    TextReader in = TextReader::OverMemory(saved, "effects");
    ASSERT_TRUE(ReadEffectWorld(*scene.world, in));
    EXPECT_EQ(written(), saved);
    ASSERT_EQ(Flying().size(), 2u);
    EXPECT_EQ(shooter.ProjectilesInFlight, 1);
    Projectile* round = Flying()[0]->Body ? Flying()[1] : Flying()[0];
    ExpectNear(round->BulletPos, {0, 1, 10});  // 500 m/s for the 0.02 s of the second frame
    EXPECT_TRUE(round->HitNotProcessed);
    EXPECT_EQ(scene.world->Resolve(round->Entry)->Type(), EffectType::Projectile);
    scene.Frames(10, 0.05f);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(shooter.ProjectilesInFlight, 0);

    // A round whose ammunition the game does not know is refused.
    std::string foreign = saved;
    foreign.replace(foreign.find("\"Test Rounds\""), 13, "\"Test Bricks\"");
    TextReader damaged = TextReader::OverMemory(foreign, "effects");
    EXPECT_FALSE(ReadEffectWorld(*scene.world, damaged));
}

TEST_F(ProjectileTest, ARoundOfNoDistanceResolvesInItsFirstStep) {
    CreateProjectile(Shot({0, 1, 0}, {0, 1, 0}), nullptr);
    ASSERT_EQ(Flying().size(), 1u);
    scene.Frames(2);
    for (Projectile* p : Flying()) EXPECT_FALSE(p->HitNotProcessed);
}

TEST_F(ProjectileTest, ARoundThroughAWallGoesOnDeformedAndTheFlashLightShrinks) {
    ShotSpec shot = Shot({0, 1, 0}, {3, 1, 0});
    shot.OnSurface = true;
    shot.SurfacePoint = {3, 1, 0};
    shot.SurfaceNormal = {-1, 0, 0};
    TraceResult trace;
    ASSERT_TRUE(scene.surroundings.Level.TraceSegment({0, 1, 0}, {5, 1, 0}, 0x173F, 3, trace));
    shot.Triangle = trace.Triangle->Id;
    shot.FlashTime = 0.02f;
    CreateProjectile(shot, nullptr);
    for (int i = 0; i < 4 && Flying().size() < 2; ++i) scene.Frame(0.005f, 0.005f);
    std::vector<Projectile*> rounds = Flying();
    ASSERT_EQ(rounds.size(), 2u);
    Projectile* next = rounds[0]->Hole == 1 ? rounds[0] : rounds[1];
    EXPECT_EQ(next->Hole, 1);
    EXPECT_NEAR(next->StartPos.X, 3.01f, 1e-4f);
    ASSERT_TRUE(next->Bullet);
    EXPECT_FLOAT_EQ(next->Bullet->Round.Damage, 0.1f * 0.8f);
    EXPECT_FLOAT_EQ(next->Bullet->Round.Shock, 0.05f * 1.1f);
    EXPECT_FLOAT_EQ(next->Bullet->Round.Piercing, 0.5f * 0.8f);
    EXPECT_EQ(next->FlashLifeLeft, -1);
    ASSERT_GE(scene.surroundings.Ranges.size(), 2u);
    EXPECT_LT(scene.surroundings.Ranges.back(), scene.surroundings.Ranges.front());
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

// Carries out the queued deaths as the application does between frames.
void RunDeaths(CommandQueue& commands) {
    while (std::optional<Command> command = commands.TakeNext())
        if (command->Type == CommandType::CharacterDeath)
            ProcessCharacterDeath(MonsterId{command->Key},
                                  std::get_if<DeathRecord>(&command->Payload));
}

TEST_F(ProjectileTest, RoundsThatStrikeABodyWoundItUntilItDies) {
    Installed<CommandQueue> commands;
    Monster& shooter = Make({0, 0, -20});
    Monster& victim = Make({0, 0, 0});
    int rounds = 0;
    float firstWound = 0;
    while (!m_Registry->IsCorpse(victim.Id()) && rounds < 12) {
        ShotSpec shot = Shot({0, 1.4f, -20}, {0, 1.2f, 0});
        shot.CharacterHit = victim.Id();
        shot.BodyPart = int(BodyPart::Torso);
        CreateProjectile(shot, &shooter);
        ++rounds;
        scene.Frames(4, 0.05f);
        if (rounds == 1) firstWound = 100 - victim.Body().Health + victim.Body().PendingDamage();
        victim.UpdateStatusEffects(0.05f);
        RunDeaths(*commands);
    }
    EXPECT_GT(firstWound, 0);
    EXPECT_TRUE(m_Registry->IsCorpse(victim.Id()));
    EXPECT_LT(rounds, 12);
    EXPECT_EQ(shooter.ProjectilesInFlight, 0);
    // The body stays where it fell.
    EXPECT_EQ(FindMonsterById(victim.Id(), true), &victim);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(ProjectileTest, NoRicochetOffFloorsOrWithLittleEnergyLeft) {
    ItemType bouncy = *types.At(1);
    bouncy.Ammo.RicochetChance = 1;
    struct Case {
        Vector3 Normal;
        float Energy;
        bool Glances;
    };
    const Case cases[] = {
        {{-1, 0, 0}, 1, true},
        {{0, 1, 0}, 1, false},         // a floor
        {{-0.8f, 0.6f, 0}, 1, false},  // steeper than y = 0.5
        {{-1, 0, 0}, 0.3f, false},     // not above 0.3
        {{-0.9f, 0.43589f, 0}, 0.31f, true},
    };
    for (const Case& c : cases) {
        ShotSpec shot = Shot({0, 1, 0}, {3, 1, 0});
        shot.Ammo = &bouncy;
        shot.OnSurface = true;
        shot.SurfacePoint = {3, 1, 0};
        shot.SurfaceNormal = c.Normal;
        Projectile* p = scene.world->ResolveAs<Projectile>(CreateProjectile(shot, nullptr));
        ASSERT_TRUE(p);
        p->HitForce = c.Energy;
        ImpactRecord info;
        bool glanced = false;
        EffectHandle next = p->Ricochet(&info, glanced);
        EXPECT_EQ(glanced, c.Glances) << c.Normal.Y << " " << c.Energy;
        EXPECT_EQ(info.Ricochet, c.Glances);
        EXPECT_EQ(bool(next), c.Glances);
        if (c.Glances) {
            EXPECT_FLOAT_EQ(p->HitForce, c.Energy * 0.5f);
        }
    }
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

// Random hits, rounds, stuns, fights, deaths and removals among a few characters: nothing may
// break, and no position or time may become NaN.
TEST_F(ProjectileTest, RandomFightingWithDeathsAndRemovalsStaysSound) {
    Installed<CommandQueue> commands;
    Random random(4242);
    std::vector<MonsterId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Make({float(i), 0, float(i % 2)}).Id());
    auto pick = [&]() -> Monster* {
        return FindMonsterById(ids[std::size_t(random.Int(int(ids.size())))], true);
    };
    for (int step = 0; step < 1500; ++step) {
        Monster* a = pick();
        Monster* b = pick();
        if (a && b && a != b) {
            switch (random.Int(8)) {
                case 0:
                    b->TakeHit(a, 5, random.Unit() * 60, random.Unit() * 120,
                               BodyPartFromIndex(random.Int(6)), true);
                    break;
                case 1: {
                    ShotSpec shot = Shot(a->Position() + Vector3{0, 1.4f, 0},
                                         b->Position() + Vector3{0, 1.2f, 0});
                    shot.CharacterHit = b->Id();
                    shot.BodyPart = random.Int(5);
                    CreateProjectile(shot, a);
                    break;
                }
                case 2: b->Stun(random.Unit() * 3, random.Int(2) == 1); break;
                case 3: b->AddAdrenaline(1 + random.Int(4), random.Unit() * 6); break;
                case 4: a->QueueMeleeAttack(*b, random.Int(3), 5, false); break;
                case 5:
                    if (random.Int(10) == 0) b->RequestDeath(a, random.Int(13));
                    break;
                case 6:
                    if (m_Registry->IsCorpse(b->Id()) && random.Int(4) == 0) {
                        b->RemoveAllReferences();
                        m_Registry->RequestDelete(b->Id());
                    }
                    break;
                default: a->QueueAction(action::Wait{}, {}, {}, random.Unit()); break;
            }
        }
        scene.Frame(0.05f, 0.05f);
        for (Monster* c : CharactersInSideOrder()) c->Update(0.05f, 0.05f);
        RunDeaths(*commands);
        m_Registry->DeleteRequested();
        for (Monster* c : CharactersInSideOrder()) {
            ASSERT_TRUE(std::isfinite(c->Position().X) && std::isfinite(c->Position().Z));
            ASSERT_TRUE(std::isfinite(c->GetQueuedDuration()));
            ASSERT_TRUE(std::isfinite(c->Adrenaline()[0]));
        }
    }
}

}  // namespace
}  // namespace w9
