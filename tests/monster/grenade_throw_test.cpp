// A hand grenade from the order to the blast: the throw node lets it go as a ground object that
// flies toward the aimed point, its fuse runs, and it goes off with its sound and flash.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/installed.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"
#include "physics/body_lists.h"
#include "physics/body_world.h"
#include "physics/ground_object.h"
#include "scene/effect_test_world.h"

namespace w9 {
namespace {

class FlatWorld : public BodyWorld {
public:
    explicit FlatWorld(const LevelGeometry& level) : m_Level(level) {}
    const LevelGeometry* Geometry() const override { return &m_Level; }

private:
    const LevelGeometry& m_Level;
};

class GrenadeThrow : public CharacterTest {
protected:
    GrenadeThrow() {
        m_Grenade.Name = "Grenade";
        m_Grenade.Kind = ItemKind::Weapon;
        m_Grenade.Weight = 450;
        m_Grenade.Firing.Class = WeaponClass::Grenade;
        m_Grenade.Grenade.Present = true;
        m_Grenade.Grenade.Type = ExplosiveType::StdDefense;
        m_Grenade.Grenade.FuseMin = 1.5f;
        m_Grenade.Grenade.FuseMax = 2;
        m_Grenade.Grenade.DelayMin = 1;
        m_Grenade.Grenade.DelayMax = 1.5f;
        m_Grenade.Grenade.Radius = 6;
        m_Grenade.Grenade.Sound = "Explosions\\Grenade.wav";
    }

    Monster& Thrower(const Vector3& at) {
        Monster& character = Make(at);
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        auto grenade = std::make_unique<Item>(m_Grenade);
        inventory->FindPocket(PocketKind::Hands)->Put(grenade, 0, 0);
        character.SetInventory(std::move(inventory));
        return character;
    }

    void Step(Monster& character) {
        character.Update(0.05f, 0.05f);
        UpdateBodyPhysics(0.05f);
        scene.Frame(0.05f, 0.05f);
        PurgeRemovedBodies();
    }

    ItemType m_Grenade;
    test::EffectTestWorld scene;
    Installed<BodyWorld, FlatWorld> m_Bodies{scene.surroundings.Level};
    Installed<BodyLists> m_Lists;
};

TEST_F(GrenadeThrow, TheGrenadeLeavesTheHandFliesToThePointAndGoesOff) {
    Monster& thrower = Thrower({-10, 0, -8});
    ASSERT_TRUE(thrower.HoldsGrenade());
    const Vector3 aimed{-10, 0, 2};
    thrower.QueueGrenadeThrow(aimed, true, 0, GameRandom());
    ASSERT_TRUE(thrower.HasActions());

    GroundObject* flying = nullptr;
    for (int i = 0; i < 40 && !flying; ++i) {
        Step(thrower);
        if (m_Lists->GroundObjects.Count() > 0)
            flying = static_cast<GroundObject*>(m_Lists->GroundObjects.Bodies()[0].get());
    }
    ASSERT_TRUE(flying);
    EXPECT_FALSE(thrower.ItemInHand());
    EXPECT_EQ(flying->Master, thrower.Id());
    ASSERT_TRUE(flying->GetItem() && flying->GetItem()->Explosive);
    EXPECT_TRUE(flying->GetItem()->Explosive->Armed);
    // Toward the aimed point, upward at first.
    EXPECT_GT(flying->Velocity.Z, 0);
    EXPECT_GT(flying->Velocity.Y, 0);
    EXPECT_NEAR(flying->Velocity.X, 0, 0.05f * Length(flying->Velocity));

    // The fuse of 1.5 to 2 s, then the first contact or the delay of 1 to 1.5 s: gone after
    // 1.5 s and within 3.5 s (a grenade bounces lively, so it may still touch the ground when
    // the fuse has burnt).
    float farthest = -8;
    int frames = 0;
    for (; frames < 80 && m_Lists->GroundObjects.Count() > 0; ++frames) {
        farthest = m_Lists->GroundObjects.Bodies()[0]->Position.Z;
        Step(thrower);
    }
    EXPECT_EQ(m_Lists->GroundObjects.Count(), 0);
    EXPECT_GE(frames, 30);
    EXPECT_GT(farthest, -4);  // it came well down the way to the point 10 m off
    ASSERT_EQ(scene.surroundings.Sounds.size(), 1u);
    EXPECT_EQ(scene.surroundings.Sounds[0], "Explosions\\Grenade.wav");
    scene.Frames(2);
    EXPECT_FALSE(scene.surroundings.Ranges.empty());  // the flash lights up
}

TEST_F(GrenadeThrow, WithoutAGrenadeInHandNothingLeaves) {
    Monster& thrower = Make({0, 0, -10});
    thrower.QueueGrenadeThrow({0, 0, 0}, true, 0, GameRandom());
    for (int i = 0; i < 40; ++i) Step(thrower);
    EXPECT_EQ(m_Lists->GroundObjects.Count(), 0);
}

TEST_F(GrenadeThrow, AnItemLetGoFromTheHandIsTossedLevelAndSomewhatToOneSide) {
    for (int i = 0; i < 20; ++i) {
        Monster& thrower = Thrower({float(i) * 2 - 20, 0, 10});
        GroundObject* thrown = thrower.DropItemInHand(nullptr);
        ASSERT_TRUE(thrown);
        EXPECT_FALSE(thrower.ItemInHand());
        EXPECT_EQ(thrown->Master, thrower.Id());
        // From the body's centre without a model in the hands, level, 4.2 to 5.4 m/s.
        float speed = Length(thrown->Velocity);
        EXPECT_GE(speed, 4.2f - 1e-4f);
        EXPECT_LE(speed, 5.4f + 1e-4f);
        EXPECT_FLOAT_EQ(thrown->Velocity.Y, 0);
        // Facing +z: the offset runs from -0.2 pi to +0.3 pi of the heading.
        float heading = std::atan2(-thrown->Velocity.X, thrown->Velocity.Z);
        EXPECT_GE(heading, -0.2f * 3.14159265f - 1e-4f);
        EXPECT_LE(heading, 0.3f * 3.14159265f + 1e-4f);
        EXPECT_FALSE(thrown->GetItem()->Explosive->Armed);  // let go, not thrown armed
    }
    EXPECT_EQ(m_Lists->GroundObjects.Count(), 20);
}

// A grenade armed in the pockets lies there as a likeness of its live object: letting it go
// throws the live object, whose grenade's last explosive word is cleared; an object that carries
// nothing flies with the likeness's weight.
TEST_F(GrenadeThrow, AnArmedGrenadeLetGoThrowsItsLiveObject) {
    for (bool carries : {true, false}) {
        SCOPED_TRACE(carries ? "the object carries the live grenade" : "an empty object");
        Monster& thrower = Thrower({0, 0, 10});
        std::unique_ptr<Item> live;
        if (carries) {
            live = std::make_unique<Item>(m_Grenade);
            live->Explosive->LastWord = 7;
        }
        auto& object = static_cast<GroundObject&>(m_Lists->GroundObjects.Add(
            std::make_unique<GroundObject>(Vector3{5, 0, 5}, "", std::move(live), false)));
        object.Hide();
        Item& likeness = *thrower.ItemInHand();
        likeness.Explosive->Armed = true;
        likeness.Explosive->GroundObjectId = object.Id();
        GroundObject* thrown = thrower.DropItemInHand(nullptr);
        ASSERT_EQ(thrown, &object);
        EXPECT_FALSE(thrower.ItemInHand());
        EXPECT_NEAR(thrown->Mass, 0.45f, 1e-5f);
        if (carries) {
            EXPECT_EQ(thrown->GetItem()->Explosive->LastWord, 0);
        }
        m_Lists->GroundObjects.Clear();
    }
}

}  // namespace
}  // namespace w9
