// Bodies in a small level of hand-placed triangles: falling to rest on a floor, bouncing off a
// wall, the pushes that start them, the response rules, snapshots, the body lists, ground
// objects and the glass of breakable windows.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "items/item.h"
#include "level/level_test_scenes.h"
#include "physics/body_lists.h"
#include "physics/body_state.h"
#include "physics/body_world.h"
#include "physics/glass_shards.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

// A floor at height 0 and a wall across x = 2, with a window pane (piece 1) across x = -2.
class SmallWorld : public BodyWorld {
public:
    SmallWorld() {
        Geometry_.Reset(20);
        test::AddFloor(Geometry_, 0, 10, -1);
        test::AddWallAcrossX(Geometry_, 2, 3, -3, TriangleClass::Solid, -1);
        test::AddWallAcrossX(Geometry_, -2, -3, 3, TriangleClass::Pane, 1);
        Geometry_.SetPieceCount(2);
        Geometry_.Build();
    }

    const LevelGeometry* Geometry() const override { return &Geometry_; }
    std::int32_t WindowPieceOf(const CollisionTriangle& t) const override {
        return t.Class == TriangleClass::Pane ? t.Piece : -1;
    }
    bool IsPaneBroken(std::int32_t) const override { return Broken; }
    bool HitPanes(std::int32_t, float damage) override {
        Damage += damage;
        if (Damage < 1 || Broken) return false;
        Broken = true;
        Geometry_.SetPieceActive(1, false);
        return true;
    }
    bool IsNetworkServer() const override { return Server; }
    void SendBodyState(const PhysicsBody&) override { ++Sent; }
    bool IsSelectedControlled() const override { return Planning; }

    LevelGeometry Geometry_;
    float Damage = 0;
    bool Broken = false;
    bool Server = false;
    bool Planning = false;
    int Sent = 0;
};

// A box of 0.2 x 0.1 x 0.2 (the default of a body without a model) of the mass.
std::unique_ptr<PhysicsBody> Brick(const Vector3& at, float mass) {
    auto body = std::make_unique<PhysicsBody>(7, at, "", false, 0, true);
    body->SetMass(mass, true);
    return body;
}

// Frames of 1/30 s until the body rests, at most the seconds given; the frames run.
int RunUntilRest(PhysicsBody& body, float seconds) {
    int frames = 0;
    while (body.Moving && frames < int(seconds * 30)) {
        body.UpdatePhysics(1.0f / 30);
        ++frames;
    }
    return frames;
}

TEST(PhysicsBody, ADroppedBodyComesToRestOnTheFloor) {
    Installed<BodyWorld, SmallWorld> world;
    for (float spin : {0.0f, 3.0f}) {
        SCOPED_TRACE(spin);
        std::unique_ptr<PhysicsBody> body = Brick({0, 1, 0}, 1.5f);
        body->Moving = true;
        body->SpinAxis = Normalize(Vector3{1, 0, 1});
        body->SpinRate = spin;
        RunUntilRest(*body, 20);
        EXPECT_FALSE(body->Moving);
        // Its lowest corner is on the floor, and it lies within the box's size above it.
        float lowest = 1000;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) {
                    Vector3 c = body->Obb.Centre + body->Obb.Axis[0] * (sx * 0.1f) +
                                body->Obb.Axis[1] * (sy * 0.05f) + body->Obb.Axis[2] * (sz * 0.1f);
                    lowest = std::min(lowest, c.Y);
                }
        EXPECT_GT(lowest, -0.05f);
        EXPECT_LT(lowest, 0.1f);
        EXPECT_LT(std::abs(body->Position.X), 1.0f);
    }
}

TEST(PhysicsBody, AThrownBodyBouncesOffAWall) {
    Installed<BodyWorld, SmallWorld> world;
    std::unique_ptr<PhysicsBody> body = Brick({0, 1.5f, 0}, 1);
    body->Moving = true;
    body->Velocity = {6, 0, 0};
    float farthest = 0;
    bool turned = false;
    for (int frame = 0; frame < 30 && body->Moving; ++frame) {
        body->UpdatePhysics(1.0f / 30);
        farthest = std::max(farthest, body->Position.X);
        turned |= body->Velocity.X < 0;
    }
    EXPECT_TRUE(turned);
    EXPECT_LT(farthest, 2.0f);
    EXPECT_GT(farthest, 1.5f);
}

TEST(PhysicsBody, HitsAndBlasts) {
    Installed<BodyWorld, SmallWorld> world;
    struct Case {
        float Mass, Force;
        bool Moves;
        float Speed;
    };
    // 170 x force / mass, ignored below 0.5 and held at 60; a massless body takes no push.
    for (Case c : {Case{1, 0.001f, false, 0}, Case{1, 10, true, 60}, Case{2, 0.01f, true, 0.85f},
                   Case{0, 1, false, 0}}) {
        std::unique_ptr<PhysicsBody> body = Brick({0, 1, 0}, c.Mass);
        EXPECT_EQ(body->ApplyHit({0, 0, -1}, c.Force), c.Moves);
        EXPECT_EQ(body->Moving, c.Moves);
        EXPECT_NEAR(Length(body->Velocity), c.Speed, 1e-3f);
        if (c.Moves) {
            EXPECT_GT(body->Velocity.Z, 0);  // pushed away from where it came from
        }
    }

    std::unique_ptr<PhysicsBody> weak = Brick({0, 1, 0}, 50);
    weak->SupportCount = 1;
    EXPECT_EQ(weak->ApplyBlast({3, 1, 0}, 0.001f), -1.0f);
    EXPECT_EQ(weak->SupportCount, 0);
    EXPECT_FALSE(weak->Moving);

    // Straight below the farthest corner: up it goes without a spin.
    std::unique_ptr<PhysicsBody> light = Brick({0, 1, 0}, 0.1f);
    EXPECT_GT(light->ApplyBlast({-0.1f, 0.5f, -0.1f}, 100), 0);
    EXPECT_TRUE(light->Moving);
    EXPECT_NEAR(Length(light->SpinAxis), 0, 0.05f);
    EXPECT_EQ(light->SpinRate, 0);
    EXPECT_GT(light->Velocity.Y, 0);
    EXPECT_NEAR(Length(light->Velocity), 7.5f, 1e-3f);
}

TEST(PhysicsBody, ResponseRules) {
    Installed<BodyWorld, SmallWorld> world;
    // A body that does not turn bounces back with 0.4 x 1.4 of its speed, and stops below 0.2.
    for (float speed : {2.0f, 0.3f}) {
        std::unique_ptr<PhysicsBody> body = Brick({0, 1, 0}, 1);
        body->Rotates = false;
        body->Moving = true;
        body->Velocity = {0, -speed, 0};
        body->Contacts[0].Normal = {0, 1, 0};
        body->ContactCount = 1;
        body->Respond(body->Centre, body->Pivot, true);
        EXPECT_NEAR(body->Velocity.Y, 0.56f * speed, 1e-5f);
        EXPECT_EQ(body->Moving, 0.56f * speed >= 0.2f);
    }

    // A third support on the line of the first two stops the body, a body contact or not.
    std::unique_ptr<PhysicsBody> body = Brick({0, 1, 0}, 1);
    body->Moving = true;
    body->Contacts[0].Kind = ContactKind::Body;
    body->ContactCount = 1;
    EXPECT_TRUE(body->AddSupport({1, {0, 0, 0}, ContactKind::Level, nullptr, {0, 1, 0}}));
    EXPECT_TRUE(body->AddSupport({2, {1, 0, 0}, ContactKind::Level, nullptr, {0, 1, 0}}));
    EXPECT_FALSE(body->AddSupport({3, {0.5f, 0, 0.2f}, ContactKind::Level, nullptr, {0, 1, 0}}));
    EXPECT_TRUE(body->Moving);  // off the line, with a body contact: nothing changes
    EXPECT_FALSE(body->AddSupport({4, {2, 0, 0}, ContactKind::Level, nullptr, {0, 1, 0}}));
    EXPECT_FALSE(body->Moving);
}

TEST(PhysicsBody, AWindowLetsABodyThroughAndBreaks) {
    Installed<BodyWorld, SmallWorld> installed;
    SmallWorld& world = *installed;
    Installed<BodyLists> lists;
    std::unique_ptr<PhysicsBody> body = Brick({0, 1.5f, 0}, 1);
    body->Moving = true;
    body->Velocity = {-6, 0, 0};
    for (int frame = 0; frame < 20 && body->Moving; ++frame) body->UpdatePhysics(1.0f / 30);
    EXPECT_LT(body->Position.X, -2.0f);
    EXPECT_FLOAT_EQ(world.Damage, 3.0f);  // three times its mass
    EXPECT_TRUE(world.Broken);
    int shards = lists->Debris.Count();
    EXPECT_GE(shards, 10);
    EXPECT_LE(shards, 19);
    for (const auto& shard : lists->Debris.Bodies()) {
        EXPECT_EQ(shard->Id(), -1);
        EXPECT_TRUE(shard->RealTime);
        EXPECT_EQ(shard->Shape, ShapeKind::Glass);
        EXPECT_FLOAT_EQ(shard->Mass, ShardMass);
    }
}

TEST(GlassShards, BulletsPassBreakableWindows) {
    Installed<BodyWorld, SmallWorld> installed;
    SmallWorld& world = *installed;
    Installed<BodyLists> lists;
    const CollisionTriangle* pane = nullptr;
    const CollisionTriangle* wall = nullptr;
    for (const CollisionTriangle& t : world.Geometry_.Triangles()) {
        if (t.Class == TriangleClass::Pane) pane = &t;
        if (t.Class == TriangleClass::Solid && t.Normal.Y == 0) wall = &t;
    }
    ASSERT_TRUE(pane && wall);
    TraceResult hit;
    EXPECT_FALSE(BulletHitsWindow(nullptr, hit));
    EXPECT_FALSE(BulletHitsWindow(wall, hit));
    EXPECT_TRUE(BulletHitsWindow(pane, hit));
    EXPECT_FLOAT_EQ(world.Damage, 0.7f);
    EXPECT_EQ(lists->Debris.Count(), 0);
    EXPECT_TRUE(BulletHitsWindow(pane, hit));  // the second breaks it
    EXPECT_GE(lists->Debris.Count(), 10);
    EXPECT_TRUE(BulletHitsWindow(pane, hit));  // and a broken pane lets bullets by
    EXPECT_FLOAT_EQ(world.Damage, 1.4f);

    // Settled at once, every shard lies still (or has run its 5 seconds).
    SpawnGlassShards(pane, nullptr, true);
    for (const auto& shard : lists->Debris.Bodies()) EXPECT_LT(shard->Position.Y, 3.5f);
}

TEST(BodyState, SnapshotsTravelAndOnlyTheServersAreTaken) {
    Installed<BodyWorld, SmallWorld> installed;
    SmallWorld& world = *installed;
    Installed<BodyLists> lists;
    ItemType type{.Name = "Rock", .Kind = ItemKind::Other, .Weight = 1500};
    GroundObject* rock = DropItemToGround({}, std::make_unique<Item>(type), {0, 2, 0}, true);
    ASSERT_TRUE(rock);
    EXPECT_FLOAT_EQ(rock->Mass, 1.5f);

    BodyState sent{{1, 2, 3}, {0.1f, 0.2f, 0.3f}, true, {4, 5, 6}, {0, 1, 0}, 2.5f};
    std::array<std::uint8_t, BodyStateSize> bytes = sent.Encode();
    bytes[25] = bytes[26] = 0xAB;  // the unused bytes mean nothing
    std::optional<BodyState> read = BodyState::Decode(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Position, sent.Position);
    EXPECT_EQ(read->Velocity, sent.Velocity);
    EXPECT_TRUE(read->Moving);
    EXPECT_EQ(read->SpinRate, 2.5f);

    std::vector<std::uint8_t> message = BuildBodyStateMessage(*rock);
    ASSERT_EQ(message.size(), BodyStateMessageSize);
    std::copy(bytes.begin(), bytes.end(), message.begin() + 4);
    EXPECT_FALSE(ApplyBodyStateMessage(message, false));  // not from the server
    EXPECT_FALSE(ApplyBodyStateMessage(std::span(message).first(59), true));
    std::vector<std::uint8_t> poisoned = message;
    poisoned[4 + 3] = 0xFF, poisoned[4 + 2] = 0xC0;  // the position's x becomes a NaN
    EXPECT_FALSE(ApplyBodyStateMessage(poisoned, true));
    EXPECT_NE(rock->Position, sent.Position);
    EXPECT_TRUE(ApplyBodyStateMessage(message, true));
    EXPECT_NEAR(Length(rock->Position - sent.Position), 0, 1e-5f);
    EXPECT_EQ(rock->Velocity, sent.Velocity);
    EXPECT_TRUE(rock->Moving);

    // A server sends snapshots of bodies with an id and an interval, and one more at rest.
    world.Server = true;
    rock->SetSyncInterval(0.5f);
    rock->Velocity = {};
    for (int frame = 0; frame < 36; ++frame) rock->UpdatePhysics(1.0f / 30);
    EXPECT_GE(world.Sent, 2);
    int before = world.Sent;
    rock->Stop(false);
    EXPECT_EQ(world.Sent, before + 1);
    std::unique_ptr<PhysicsBody> debris = Brick({0, 1, 0}, 1);
    debris->SetId(-1);
    debris->SetSyncInterval(0.1f);
    debris->Moving = true;
    for (int frame = 0; frame < 10; ++frame) debris->UpdatePhysics(1.0f / 30);
    debris->Stop(false);
    EXPECT_EQ(world.Sent, before + 1);
}

TEST(GroundObjects, ListsAndLooks) {
    Installed<BodyWorld, SmallWorld> installed;
    SmallWorld& world = *installed;
    Installed<BodyLists> lists;
    ItemType type{.Name = "Rock", .Kind = ItemKind::Other, .Weight = 300};
    GroundObject* rock = DropItemToGround({}, std::make_unique<Item>(type), {0, 0.5f, 0}, false);
    ASSERT_TRUE(rock);
    EXPECT_EQ(lists->GroundObjects.FindByItem(rock->GetItem()), rock);
    EXPECT_EQ(lists->GroundObjects.FindById(rock->Id()), rock);
    PhysicsBody stranger;
    EXPECT_FALSE(lists->GroundObjects.Remove(&stranger));
    EXPECT_EQ(lists->GroundObjects.Count(), 1);

    // Unseen with no member about: checked again after 3 to 6 seconds.
    rock->Moving = false;
    EXPECT_FALSE(rock->IsPickable());
    EXPECT_GE(rock->LookTimer, 3.0f);
    EXPECT_LT(rock->LookTimer, 6.0f);
    EXPECT_FALSE(rock->IsPickable());  // the timer still runs
    rock->Revealed = true;
    EXPECT_TRUE(rock->IsPickable());
    rock->Hide();
    EXPECT_FALSE(rock->IsPickable());

    std::unique_ptr<Item> item = rock->ReleaseItem();
    EXPECT_TRUE(item);
    EXPECT_TRUE(rock->RemoveMark);
    PurgeRemovedBodies();
    EXPECT_EQ(lists->GroundObjects.Count(), 0);

    // A live grenade, carried off hidden, comes back to the ground in the object that carries
    // its fuse, and that object is listed once.
    ItemType grenadeType{.Name = "Grenade", .Kind = ItemKind::Weapon, .Weight = 450};
    grenadeType.Grenade.Present = true;
    GroundObject* grenade =
        DropItemToGround({}, std::make_unique<Item>(grenadeType), {1, 0.5f, 0}, false);
    ASSERT_TRUE(grenade);
    EXPECT_FLOAT_EQ(grenade->Bounciness, 2.4f);
    grenade->GetItem()->Explosive->Armed = true;
    grenade->GetItem()->Explosive->GroundObjectId = grenade->Id();
    // Unseen, live and nobody near: looked for again at once.
    grenade->Moving = false;
    EXPECT_FALSE(grenade->IsPickable());
    EXPECT_FLOAT_EQ(grenade->LookTimer, 0.1f);
    grenade->Hide();
    grenade->RemoveMark = true;
    std::unique_ptr<Item> likeness = grenade->GetItem()->Clone();
    EXPECT_EQ(DropItemToGround({}, std::move(likeness), {3, 0.5f, 1}, true), grenade);
    EXPECT_FALSE(grenade->Hidden);
    EXPECT_FALSE(grenade->RemoveMark);
    EXPECT_FLOAT_EQ(grenade->Position.X, 3);
    EXPECT_FLOAT_EQ(grenade->Position.Z, 1);
    EXPECT_EQ(lists->GroundObjects.Count(), 1);

    // Once the carrier is gone, a live item takes the new object as its carrier.
    std::unique_ptr<Item> loose = grenade->ReleaseItem();
    PurgeRemovedBodies();
    GroundObject* fresh = DropItemToGround({}, std::move(loose), {0, 0.5f, 0}, true);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetItem()->Explosive->GroundObjectId, fresh->Id());
    EXPECT_EQ(lists->GroundObjects.Count(), 1);
    lists->GroundObjects.Clear();

    // The debris list keeps the newest 256.
    for (int i = 0; i < 300; ++i) AddDebrisBody({}, Brick({0, 1, 0}, 1), false);
    EXPECT_EQ(lists->Debris.Count(), int(MaxDebrisBodies));
    // A planned order leaves no debris.
    lists->Debris.Clear();
    world.Planning = true;
    AddDebrisBody({}, Brick({0, 1, 0}, 1), false);
    EXPECT_EQ(lists->Debris.Count(), 0);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST(GroundObjects, TheSaveBlockReadsBack) {
    Installed<BodyWorld, SmallWorld> world;
    Installed<BodyLists> lists;
    ItemType type{.Name = "Rock", .Kind = ItemKind::Other, .Weight = 300};
    GroundObject rock({1, 2, 3}, "", std::make_unique<Item>(type), false);
    rock.SetOrientation(0.1f, 0.7f, -0.2f);
    rock.Moving = true;
    rock.Velocity = {1, -2, 0.5f};
    rock.SpinAxis = {0, 0, 1};
    rock.SpinRate = 1.5f;
    rock.RestTime = 0.25f;
    rock.IdList = {4, 9};
    rock.Master = MonsterId(12);
    rock.UncollidableActor = MonsterId(3);
    rock.Hidden = true;
    rock.LookTimer = 2.5f;
    rock.TakeFromGround = true;

    TextStream out = TextStream::Deferred();
    rock.Save(out);
    std::string text(out.Text());
    TextReader in = TextReader::OverMemory(text, "save");
    GroundObject read({}, "", nullptr, true);
    read.Load(in);
    EXPECT_EQ(read.Id(), rock.Id());
    EXPECT_NEAR(Length(read.Position - rock.Position), 0, 1e-5f);
    EXPECT_NEAR(Length(read.Angles - rock.Angles), 0, 1e-5f);
    EXPECT_NEAR(Length(read.Velocity - rock.Velocity), 0, 1e-5f);
    EXPECT_NEAR(Length(read.Obb.Centre - rock.Obb.Centre), 0, 1e-5f);
    EXPECT_TRUE(read.Moving);
    EXPECT_FLOAT_EQ(read.SpinRate, 1.5f);
    EXPECT_FLOAT_EQ(read.RestTime, 0.25f);
    EXPECT_EQ(read.IdList, rock.IdList);
    // One entry for each id.
    EXPECT_NE(text.find("IdList"), text.rfind("IdList"));
    EXPECT_EQ(read.Master, rock.Master);
    EXPECT_EQ(read.UncollidableActor, rock.UncollidableActor);
    EXPECT_FALSE(read.Revealed);
    EXPECT_TRUE(read.Hidden);
    EXPECT_FLOAT_EQ(read.LookTimer, 2.5f);
    EXPECT_TRUE(read.TakeFromGround);

    // A block cut short leaves the rest at its defaults without reading past the end.
    TextReader cut = TextReader::OverMemory(text.substr(0, text.size() / 3), "save");
    GroundObject partial({}, "", nullptr, true);
    partial.Load(cut);
    EXPECT_TRUE(std::isfinite(partial.Position.X));
}

TEST(GroundObjects, ALiveExplosiveFindsItsCarrierAfterLoading) {
    Installed<BodyWorld, SmallWorld> world;
    Installed<BodyLists> lists;
    ItemType type{.Name = "Grenade", .Kind = ItemKind::Weapon, .Weight = 450};
    type.Grenade.Present = true;
    GroundObject carrier({1, 0.5f, 1}, "", std::make_unique<Item>(type), true);
    carrier.GetItem()->Explosive->Armed = true;
    carrier.GetItem()->Explosive->GroundObjectId = carrier.Id();
    GroundObject plain({2, 0.5f, 1}, "", std::make_unique<Item>(type), true);

    for (GroundObject* saved : {&carrier, &plain}) {
        TextStream out = TextStream::Deferred();
        saved->Save(out);
        std::string text(out.Text());
        TextReader in = TextReader::OverMemory(text, "save");
        // The loader reads the item before it makes the object.
        GroundObject read({}, "", std::make_unique<Item>(type), true);
        read.Load(in);
        EXPECT_EQ(read.Id(), saved->Id());
        EXPECT_EQ(read.GetItem()->Explosive->GroundObjectId, saved == &carrier ? carrier.Id() : -1);
    }
}

}  // namespace
}  // namespace w9
