// Blast waves in the starter village: a lamp that the growing shell reaches in the open breaks,
// one beyond the wave's radius keeps burning; a man in the open is wounded by the blast and one
// behind a wall is not; a grenade lying near the blast goes off with it and one farther away does
// not; a flash grenade deafens by distance; a live grenade picked up goes off in the hand; in a
// network game the peers are told what the wave reached and replay it with the same draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/application.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/item_panels.h"
#include "core/files/byte_reader.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/message_node.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "scene/effects/blast_wave.h"
#include "scene/effects/decal_ring.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/explosion.h"
#include "scene/effects/ground_explosives.h"
#include "scene/lights/game_lights.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/starter_level.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class BlastVillage : public testing::Test {
protected:
    void SetUp() override {
        HarnessOptions options;
        options.Source = BakedStarterData();
        m_Game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(m_Game->Start());
        if (!EnterBakedLevel(*m_Game, "StartSector")) GTEST_SKIP() << "no starter village";
        ASSERT_NE(CurrentLevel(), nullptr);
        ASSERT_NE(CurrentEffectWorld(), nullptr);
        EnsureLevelLights();
        m_Site = dynamic_cast<BlastSite*>(FindLevelExplosionSite());
        ASSERT_NE(m_Site, nullptr);
    }

    // The wave's own steps, 0.05 s each, until it has passed its radius.
    void RunWave(const Vector3& centre, float radius, float force, std::int32_t itemType) {
        EffectHandle wave =
            StartExplosionWave(*CurrentEffectWorld(), *m_Site, centre, radius, force, itemType, -1);
        auto* steps = CurrentEffectWorld()->ResolveAs<ExplosionWave>(wave);
        ASSERT_NE(steps, nullptr);
        for (int frame = 0; frame * 0.05f * ExplosionWave::Speed <= radius + 1; ++frame)
            steps->Update(0.05f);
    }

    static bool Blocked(const Vector3& from, const Vector3& to, TraceResult& result) {
        constexpr std::uint32_t WallMask = 65695;
        return CurrentLevel()->TraceSegment(from, to, WallMask, trace_mode::None, result);
    }

    static Vector3 GroundBelow(const Vector3& point) {
        TraceResult ground;
        Vector3 up{0, 3, 0};
        if (!CurrentLevel()->TraceSegment(point + up, point - up * 10, trace_mask::Ground, 0,
                                          ground))
            return point;
        return ground.Point;
    }

    // A level line that meets nothing for the length: from the height above the ground below one
    // of the lamps, in one of eight directions. False when no lamp has one.
    static bool OpenLine(float height, float length, Vector3& from, Vector3& away) {
        for (const LevelLamp& lamp : UnbrokenLevelLamps()) {
            for (int k = 0; k < 8; ++k) {
                float angle = float(k) * 0.7853982f;
                away = {std::cos(angle), 0, std::sin(angle)};
                from = GroundBelow(lamp.Position) + Vector3{0, height, 0};
                TraceResult hit;
                if (!Blocked(from, from + away * length, hit)) return true;
            }
        }
        return false;
    }

    // Blasts reach the characters of the sides.
    static Monster& Enlist(Monster& man) {
        if (SideManager* sides = Sides()) sides->AddMonster(man);
        return man;
    }

    std::unique_ptr<GameHarness> m_Game;
    BlastSite* m_Site = nullptr;
};

TEST_F(BlastVillage, TheWaveBreaksALampItReachesAndNoneBeyondItsRadius) {
    std::vector<LevelLamp> lamps = UnbrokenLevelLamps();
    ASSERT_GE(lamps.size(), 2u);
    const LevelLamp target = lamps.front();
    // The blast 1.5 m beside the lamp at its own height; a wave of 3 m.
    Vector3 centre = target.Position + Vector3{0, 0, 1.5f};
    auto far = [&](const LevelLamp& lamp) {
        return lamp.Key != target.Key && VectorDistance(lamp.Position, centre) > 3.5f;
    };
    auto others = std::count_if(lamps.begin(), lamps.end(), far);
    RunWave(centre, 3, 10, 1);

    std::vector<LevelLamp> after = UnbrokenLevelLamps();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [&](const LevelLamp& lamp) { return lamp.Key == target.Key; }));
    EXPECT_EQ(std::count_if(after.begin(), after.end(), far), others);
}

TEST_F(BlastVillage, AGrenadeWoundsAManInTheOpenAndNotOneBehindAWall) {
    // A wall near a lamp: the first solid surface a level line from the ground below a lamp meets.
    Vector3 centre, away, wall;
    bool found = false;
    for (const LevelLamp& lamp : UnbrokenLevelLamps()) {
        for (int k = 0; k < 16 && !found; ++k) {
            float angle = float(k) * 0.39269908f;
            away = {std::cos(angle), 0, std::sin(angle)};
            Vector3 from = GroundBelow(lamp.Position) + Vector3{0, 1.0f, 0};
            TraceResult hit;
            if (!Blocked(from, from + away * 20, hit) || hit.Fraction * 20 < 3) continue;
            wall = hit.Point;
            centre = wall - away * 1.5f;
            found = true;
        }
        if (found) break;
    }
    if (!found) GTEST_SKIP() << "no wall near a lamp";
    MonsterRegistry* registry = Characters();
    ASSERT_NE(registry, nullptr);
    Monster& open = Enlist(registry->Create(GroundBelow(centre - away * 1.5f), "", true));
    Monster& hidden = Enlist(registry->Create(GroundBelow(wall + away * 1.0f), "", true));
    ASSERT_NE(open.CollisionBox().Max.Y, open.CollisionBox().Min.Y);

    auto target = [](const Monster& man) {
        return BlastTarget{BlastTarget::Kind::Character, man.Id().Value, man.Position()};
    };
    EXPECT_TRUE(m_Site->Reachable(centre, target(open)));
    EXPECT_FALSE(m_Site->Reachable(centre, target(hidden)));

    // A grenade's wave there wounds the one and leaves the other whole.
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenade, nullptr);
    // The wound shows as the shock of the blast: its damage as a share of the health.
    RunWave(centre, 6, 40, grenade->Index);
    EXPECT_GT(open.BlastShock, 0);
    EXPECT_EQ(hidden.BlastShock, 0);
}

TEST_F(BlastVillage, AGrenadeLyingNearTheBlastGoesOffAndOneFartherAwayDoesNot) {
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenade, nullptr);
    ASSERT_TRUE(ExplosiveValuesOf(*grenade));
    // An open stretch of ground: a line at knee height that meets nothing for 6 m.
    Vector3 centre, away;
    if (!OpenLine(0.5f, 6, centre, away)) GTEST_SKIP() << "no open ground";
    GroundObject* near =
        DropItemToGround({}, std::make_unique<Item>(*grenade), centre + away * 3, true);
    GroundObject* farther =
        DropItemToGround({}, std::make_unique<Item>(*grenade), centre + away * 5, true);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(farther, nullptr);
    std::int32_t nearId = near->Id(), fartherId = farther->Id();
    RunWave(centre, 6, 40, grenade->Index);

    BodyLists* lists = FindBodyLists();
    ASSERT_NE(lists, nullptr);
    PhysicsBody* nearNow = lists->GroundObjects.FindById(nearId);
    PhysicsBody* fartherNow = lists->GroundObjects.FindById(fartherId);
    EXPECT_TRUE(!nearNow || nearNow->RemoveMark) << "the near grenade went off";
    ASSERT_NE(fartherNow, nullptr);
    EXPECT_FALSE(fartherNow->RemoveMark);
    EXPECT_FALSE(IsArmedExplosive(static_cast<GroundObject&>(*fartherNow)));
}

TEST_F(BlastVillage, AFlashGrenadeDeafensThoseNearItFullyAndThoseFartherAwayLess) {
    // A level line that meets nothing for 13 m, at the height of a man's chest.
    Vector3 point, away;
    if (!OpenLine(1.2f, 13, point, away)) GTEST_SKIP() << "no open ground";
    MonsterRegistry* registry = Characters();
    ASSERT_NE(registry, nullptr);
    // Radius 10: full effect within 5 m, none from 10 m on, linear between.
    struct Case {
        float Distance;
        float Hearing;
    };
    const Case cases[] = {{4, 0}, {7.5f, 0.5f}, {12, 1}};
    std::vector<Monster*> men;
    for (const Case& c : cases) {
        Monster& man = Enlist(registry->Create(point + away * c.Distance, "", true));
        man.HearVisCam[1] = 1;
        men.push_back(&man);
    }
    FindLevelExplosionSite()->Stun(point, 10);
    for (std::size_t i = 0; i < men.size(); ++i)
        EXPECT_NEAR(men[i]->HearVisCam[1], cases[i].Hearing, 1e-4f) << cases[i].Distance << " m";
}

TEST_F(BlastVillage, ALiveGrenadePickedUpGoesOffInTheHandThatHoldsIt) {
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenade, nullptr);
    Vector3 ground = GroundBelow(UnbrokenLevelLamps().front().Position);
    Monster& holder = Characters()->Create(ground, "", true);
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    holder.SetInventory(std::move(inventory));
    GroundObject* object =
        DropItemToGround({}, std::make_unique<Item>(*grenade), ground + Vector3{0, 0.1f, 4}, true);
    ASSERT_NE(object, nullptr);
    DetonateThrownItem(*object);
    ASSERT_TRUE(IsArmedExplosive(*object));
    holder.PickUpGroundObject(*object, false);
    ASSERT_NE(holder.ItemInHand(), nullptr);

    ExplosionRecord record;
    record.ObjectId = object->Id();
    record.Position = object->Position;
    ApplyExplosion(*CurrentEffectWorld(), *FindLevelExplosionSite(), record);
    // The blast is at his hand, not where the object was picked up, and the likeness has left
    // his hands.
    ASSERT_LT(VectorDistance(holder.GetHandPoint(), ground + Vector3{0, 1, 0}), 2.5f);
    EXPECT_LT(VectorDistance(record.Position, holder.GetHandPoint()), 0.01f);
    EXPECT_EQ(holder.ItemInHand(), nullptr);
}

TEST_F(BlastVillage, ALiveGrenadeOnTheCursorGoesOffInItsOwnersHandAndLeavesTheCursor) {
    PlayerController* controller = FindPlayerController();
    ASSERT_NE(controller, nullptr);
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenade, nullptr);
    Vector3 ground = GroundBelow(UnbrokenLevelLamps().front().Position);
    Monster& holder = Characters()->Create(ground, "", true);
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    holder.SetInventory(std::move(inventory));
    GroundObject* object =
        DropItemToGround({}, std::make_unique<Item>(*grenade), ground + Vector3{0, 0.1f, 4}, true);
    ASSERT_NE(object, nullptr);
    DetonateThrownItem(*object);
    holder.PickUpGroundObject(*object, false);
    ASSERT_NE(holder.ItemInHand(), nullptr);
    // The player drags the live grenade out of his hands.
    std::unique_ptr<Item> likeness = holder.Inventory()->Remove(holder.ItemInHand());
    CarriedItemSource source{CarriedItemSource::Place::Inventory, holder.Id(), 0, 0, 0, nullptr};
    PickUpItem(*controller, std::move(likeness), source, 0, 0);
    ASSERT_NE(ItemOnCursor(), nullptr);
    ASSERT_EQ(controller->Mode(), ControllerMode::CarryingItem);

    ExplosionRecord record;
    record.ObjectId = object->Id();
    record.Position = object->Position;
    ApplyExplosion(*CurrentEffectWorld(), *FindLevelExplosionSite(), record);
    // It went off in his hand; nothing is left on the cursor to come back to his pockets.
    EXPECT_LT(VectorDistance(record.Position, holder.GetHandPoint()), 0.01f);
    EXPECT_EQ(ItemOnCursor(), nullptr);
    EXPECT_NE(controller->Mode(), ControllerMode::CarryingItem);
    ReturnCarriedItem();
    EXPECT_EQ(holder.ItemInHand(), nullptr);
    EXPECT_TRUE(holder.Inventory()->Pockets().front().Items().empty());
}

TEST_F(BlastVillage, ALiveGrenadeTakenFromTheGroundWindowGoesOffForRealInTheTakersHand) {
    PlayerController* controller = FindPlayerController();
    ASSERT_NE(controller, nullptr);
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenade, nullptr);
    Vector3 ground = GroundBelow(UnbrokenLevelLamps().front().Position);
    Monster& taker = Characters()->Create(ground, "", true);
    taker.SetInventory(std::make_unique<ItemContainer>());
    SelectMainCharacter(&taker);
    GroundObject* object =
        DropItemToGround({}, std::make_unique<Item>(*grenade), ground + Vector3{0, 0.1f, 1}, true);
    ASSERT_NE(object, nullptr);
    DetonateThrownItem(*object);
    ItemPanelHost* panels = CurrentItemPanels();
    if (!panels) GTEST_SKIP() << "no screen";
    panels->SetGroundOpen(true);
    panels->Sync();
    GroundWindow* window = panels->Ground();
    ASSERT_NE(window, nullptr);
    window->Draw(0);
    ASSERT_FALSE(window->Entries().empty());
    ASSERT_TRUE(window->Take(0));

    // The object keeps the item and its fuse, out of sight; the cursor carries a likeness.
    const Item* carried = ItemOnCursor();
    ASSERT_NE(carried, nullptr);
    EXPECT_NE(carried, object->GetItem());
    EXPECT_TRUE(object->Hidden);
    EXPECT_TRUE(IsArmedExplosive(*object));

    ExplosionRecord record;
    record.ObjectId = object->Id();
    record.Position = object->Position;
    std::size_t before = CurrentEffectWorld()->Count();
    ApplyExplosion(*CurrentEffectWorld(), *FindLevelExplosionSite(), record);
    // A real blast: its fragments and wave join the world, at the taker's hand.
    EXPECT_GT(CurrentEffectWorld()->Count(), before + 1);
    EXPECT_LT(VectorDistance(record.Position, taker.GetHandPoint()), 0.01f);
    EXPECT_EQ(ItemOnCursor(), nullptr);
}

class CapturingOutlet : public MessageOutlet {
public:
    void Send(const MessageNode& node) override { Sent.push_back(node.Clone()); }
    void SendToSide(int, const MessageNode& node) override { Sent.push_back(node.Clone()); }
    std::vector<MessageNode> Sent;
};

TEST_F(BlastVillage, ANetworkGameTellsWhatTheWaveReachedAndAPeerReplaysItWithTheSameDraws) {
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenade, nullptr);
    const LevelLamp lamp = UnbrokenLevelLamps().front();
    // Beside the lamp at its own height, as in the open.
    Vector3 centre = lamp.Position + Vector3{0, 0, 1.5f};
    MonsterRegistry* registry = Characters();
    ASSERT_NE(registry, nullptr);
    Monster& man = Enlist(registry->Create(GroundBelow(centre + Vector3{1.5f, 0, 0}), "", true));
    if (!m_Site->Reachable(centre, {BlastTarget::Kind::Character, man.Id().Value, {}}))
        GTEST_SKIP() << "no open ground beside the lamp";

    CapturingOutlet outlet;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    GameType type = FindGameMode()->Type();
    FindGameMode()->SetType(GameType::Multiplayer);
    EffectHandle handle =
        StartExplosionWave(*CurrentEffectWorld(), *m_Site, centre, 6, 40, grenade->Index, -1);
    auto* wave = CurrentEffectWorld()->ResolveAs<ExplosionWave>(handle);
    ASSERT_NE(wave, nullptr);
    for (int frame = 0; frame < 10; ++frame) wave->Update(0.05f);
    FindGameMode()->SetType(type);
    InstallMessageOutlet(previous);

    // The man's placement, then his hit with the wave's id; the lamp by its number.
    const MessageNode* hit = nullptr;
    bool placed = false, lampTold = false;
    for (const MessageNode& node : outlet.Sent) {
        std::vector<std::uint8_t> packed = node.Packed();
        ByteReader in(std::span<const std::uint8_t>(packed).subspan(2), "message");
        std::int32_t first = in.I32();
        if (node.Kind == MessageKind::CharacterPlacement && first == man.Id().Value) placed = !hit;
        if (node.Kind == MessageKind::BlastHitCharacter && first == man.Id().Value) {
            EXPECT_EQ(in.I32(), wave->Id);
            hit = &node;
        }
        if (node.Kind == MessageKind::LevelObjectHit && first == std::int32_t(lamp.Key))
            lampTold = true;
    }
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(placed);
    EXPECT_TRUE(lampTold);
    float shock = man.BlastShock;
    ASSERT_GT(shock, 0);

    // Another peer, told of the hit, wounds him alike.
    ByteReader in(std::span<const std::uint8_t>(hit->Payload), "hit");
    std::int32_t character = in.I32();
    std::int32_t waveId = in.I32();
    std::uint32_t seed = in.U32();
    man.BlastShock = 0;
    ASSERT_TRUE(ApplyCharacterBlastHit(character, waveId, seed));
    EXPECT_FLOAT_EQ(man.BlastShock, shock);
    EXPECT_FALSE(ApplyCharacterBlastHit(character, waveId + 1000, seed));
}

TEST_F(BlastVillage, MarksOnADoorShowWithItsStateAndAShotDoorWithASwitchHintsOnce) {
    Level& level = *CurrentLevel();
    int door = -1;
    for (const LevelSwitchRecord& wallSwitch : level.WallSwitches())
        if (wallSwitch.Door >= 0) door = wallSwitch.Door;
    if (door < 0) GTEST_SKIP() << "no door with a switch";
    const LevelPiece& piece = level.Pieces()[level.Door(door).Piece];
    ASSERT_GE(piece.CollisionPiece[1], 0);
    const CollisionTriangle* leaf = nullptr;
    for (const CollisionTriangle& triangle : level.Geometry().Triangles())
        if (triangle.Piece == piece.CollisionPiece[0]) leaf = &triangle;
    ASSERT_NE(leaf, nullptr);

    DecalRing& decals = CurrentEffectWorld()->Decals();
    Decal& mark = decals.Edit(0);
    mark.Life = Decal::Permanent;
    mark.Triangle = leaf;
    mark.Visible = true;
    bool open = level.Door(door).Open;
    ASSERT_TRUE(level.ToggleSwitch(door, false, true));
    EXPECT_NE(decals.At(0).Visible, true) << "the leaf it was on has swung away";
    ASSERT_TRUE(level.ToggleSwitch(door, false, true));
    EXPECT_TRUE(decals.At(0).Visible);
    EXPECT_EQ(level.Door(door).Open, open);

    EffectSurroundings& surroundings = CurrentEffectWorld()->Surroundings();
    level.SetDoorLocked(door, true);
    EXPECT_FALSE(surroundings.SwitchHintPending(*leaf));
    level.SetDoorLocked(door, false);
    EXPECT_TRUE(surroundings.SwitchHintPending(*leaf));
    surroundings.ClearSwitchHint(*leaf);
    EXPECT_FALSE(surroundings.SwitchHintPending(*leaf));
}

}  // namespace
}  // namespace w9
