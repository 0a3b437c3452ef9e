// Bodies in the starter range, in the running game: an item dropped above the ground comes to
// rest on it, and a shot window throws glass shards that settle below it.
#include <gtest/gtest.h>

#include "items/item.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/body_lists.h"
#include "physics/glass_shards.h"
#include "physics/ground_object.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/starter_level.h"

namespace w9 {
namespace {

class BodiesInLevel : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions options;
        options.Source = BakedStarterData();
        m_Game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(m_Game->Start());
        if (!EnterBakedLevel(*m_Game, "Tutorial")) GTEST_SKIP() << "no starter range";
        ASSERT_NE(CurrentLevel(), nullptr);
        ASSERT_NE(FindBodyLists(), nullptr);
    }

    // Seconds of body physics in frames of 1/30 s.
    void Run(float seconds) {
        for (int frame = 0; frame < int(seconds * 30); ++frame) {
            UpdateBodyPhysics(1.0f / 30);
            PurgeRemovedBodies();
        }
    }

    std::unique_ptr<GameHarness> m_Game;
};

TEST_F(BodiesInLevel, ADroppedItemRestsOnTheGround) {
    std::optional<Vector3> ground = CurrentLevel()->Geometry().GroundBelow({2, 10, 2});
    ASSERT_TRUE(ground);
    ItemType type{.Name = "Field Kit", .Kind = ItemKind::Other, .Weight = 900};
    GroundObject* kit =
        DropItemToGround({}, std::make_unique<Item>(type), *ground + Vector3{0, 1.2f, 0}, true);
    ASSERT_TRUE(kit);
    kit->Wake();  // as a character's hands let it go
    // A rifle shows its own model on the ground; the kit, whose model the data lacks, lies
    // there unseen all the same.
    ItemType rifleType{.Name = "Rifle", .Kind = ItemKind::Weapon, .Weight = 3600};
    rifleType.ModelName = "ITEMS\\AR7.ACT";
    GroundObject* rifle = DropItemToGround({}, std::make_unique<Item>(rifleType),
                                           *ground + Vector3{1, 1.0f, 0}, true);
    ASSERT_TRUE(rifle && rifle->Instance());
    EXPECT_GT(rifle->Instance()->Geometry.FaceCount(), 0u);
    EXPECT_FALSE(kit->Instance());
    rifle->Wake();
    Run(10);
    for (GroundObject* item : {kit, rifle}) {
        EXPECT_FALSE(item->Moving);
        EXPECT_NEAR(item->Obb.Min.Y, ground->Y, 0.1f);
    }
    EXPECT_LT(VectorDistance({kit->Position.X, 0, kit->Position.Z}, {2, 0, 2}), 1.0f);
}

TEST_F(BodiesInLevel, AThrownItemBouncesOffACharacterButPassesItsThrower) {
    std::optional<Vector3> ground = CurrentLevel()->Geometry().GroundBelow({2, 10, 2});
    ASSERT_TRUE(ground && Characters());
    Monster& merc = Characters()->Create(*ground, "MONSTERS\\MERC");
    ASSERT_TRUE(merc.Model());
    ItemType type{.Name = "Rifle", .Kind = ItemKind::Weapon, .Weight = 3600};
    type.ModelName = "ITEMS\\AR7.ACT";
    // From 3 m away at 8 m/s and 1.5 m up: it reaches the character 0.7 m lower, well within
    // its height, and would land 4.4 m away.
    auto throwRifle = [&](MonsterId thrower) {
        GroundObject* rock = DropItemToGround(thrower, std::make_unique<Item>(type),
                                              *ground + Vector3{-3, 1.5f, 0}, true);
        rock->Wake();
        rock->Velocity = {8, 0, 0};
        return rock;
    };
    GroundObject* stranger = throwRifle({});
    Run(3);
    GroundObject* own = throwRifle(merc.Id());
    Run(3);
    EXPECT_LT(stranger->Position.X, merc.Position().X);
    EXPECT_GT(own->Position.X, merc.Position().X + 0.5f);
}

TEST_F(BodiesInLevel, AShotPaneThrowsShardsThatSettle) {
    Level& level = *CurrentLevel();
    const CollisionTriangle* pane = nullptr;
    for (const CollisionTriangle& t : level.Geometry().Triangles())
        if (t.Class == TriangleClass::Pane && level.Geometry().IsPieceActive(t.Piece)) pane = &t;
    if (!pane) GTEST_SKIP() << "the range has no window";
    TraceResult hit;
    for (int shot = 0; shot < 2; ++shot) EXPECT_TRUE(BulletHitsWindow(pane, hit));
    const GroundObjectList& debris = FindBodyLists()->Debris;
    ASSERT_GE(debris.Count(), 10);
    ASSERT_LE(debris.Count(), 19);
    for (const auto& shard : debris.Bodies()) {
        ASSERT_TRUE(shard->Instance());
        EXPECT_GT(shard->Instance()->Geometry.FaceCount(), 0u);  // a shard model of its own
    }
    Run(8);
    // Every shard has come to rest on something, none fell through; most lie flat on what is
    // under them, a few lean on a wall or a sill.
    int flat = 0;
    for (const auto& shard : debris.Bodies()) {
        EXPECT_FALSE(shard->Moving);
        std::optional<Vector3> below =
            level.Geometry().GroundBelow(shard->Obb.Centre + Vector3{0, 0.05f, 0}, 5);
        ASSERT_TRUE(below) << "a shard fell through";
        EXPECT_GT(shard->Obb.Centre.Y, below->Y - 0.02f);
        flat += shard->Obb.Centre.Y - below->Y < 0.1f;
    }
    EXPECT_GE(flat * 4, debris.Count() * 3);
}

}  // namespace
}  // namespace w9
