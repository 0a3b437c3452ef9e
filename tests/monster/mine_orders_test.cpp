#include <memory>

#include "character_fixture.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

class MineOrders : public CharacterTest {
protected:
    MineOrders() {
        m_Mine.Name = "Pot";
        m_Mine.Kind = ItemKind::Mine;
        // A controlled mine: planting and clearing it take no chance.
        m_Mine.Mine.Type = MineType::Controlled;
        m_Mine.Mine.ActivationTime = 3;
    }
    Monster& Sapper(const Vector3& at, bool withMine) {
        Monster& character = Make(at);
        character.SetSideIndex(m_Sides->LocalSide());
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 2, 2, true, {}});
        inventory->AddPocket({PocketKind::Bag, 4, 4, false, {}});
        character.SetInventory(std::move(inventory));
        if (withMine) {
            auto mine = std::make_unique<Item>(m_Mine);
            character.Inventory()->FindPocket(PocketKind::Hands)->Put(mine, 0, 0);
        }
        return character;
    }
    static void Run(Monster& character, float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) character.Update(0.05f, 0.05f);
    }
    std::int32_t OnlyPlacedId() {
        EXPECT_EQ(m_Bodies->PlacedCharges.Count(), 1);
        return m_Bodies->PlacedCharges.Count() ? m_Bodies->PlacedCharges.Bodies()[0]->Id() : -1;
    }

    ItemType m_Mine;
    Installed<SideManager> m_Sides;
    Installed<BodyLists> m_Bodies;
};

TEST_F(MineOrders, APlantedMineArmsKnownToItsSideAndComesBackWhenDisarmed) {
    Monster& sapper = Sapper({0, 0, 0}, true);
    sapper.Actions().push_back(ActionNode{action::PlantMine{0, -1}, {1, 0, 0}, {1, 0, 0}, 0.5f});
    Run(sapper, 0.6f);
    EXPECT_EQ(sapper.ItemInHand(), nullptr);
    std::int32_t id = OnlyPlacedId();
    GroundObject* object = FindPlacedMine(id);
    ASSERT_NE(object, nullptr);
    MineState* state = MineStateOf(*object);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Stage, MineStage::Arming);
    EXPECT_FLOAT_EQ(state->ActivationTimeLeft, 3);
    EXPECT_EQ(state->Pos, (Vector3{1, 0, 0}));
    EXPECT_TRUE(state->SideHasFound(sapper.SideIndex()));
    EXPECT_FALSE(state->SideHasFound(sapper.SideIndex() + 1));

    sapper.Actions().push_back(ActionNode{action::DisarmMine{id}, {1, 0, 0}, {1, 0, 0}, 0.5f});
    Run(sapper, 0.6f);
    ASSERT_NE(sapper.ItemInHand(), nullptr);
    EXPECT_EQ(&sapper.ItemInHand()->Type(), &m_Mine);
    EXPECT_EQ(FindPlacedMine(id), nullptr);
    EXPECT_EQ(state->Stage, MineStage::Cleared);
}

TEST_F(MineOrders, AChargePlantedWithADetonatorAtHandGoesOffWhenThatDetonatorIsUsed) {
    ItemType detonator{.Name = "Detonator", .Kind = ItemKind::Other};
    detonator.Subtype = OtherSubtype::MineController;
    Monster& sapper = Sapper({0, 0, 0}, true);
    auto carried = std::make_unique<Item>(detonator);
    const Item& remote = *carried;
    ASSERT_TRUE(sapper.Inventory()->FindPocket(PocketKind::Bag)->Put(carried, 0, 0));
    sapper.Actions().push_back(ActionNode{action::PlantMine{0, -1}, {1, 0, 0}, {1, 0, 0}, 0.5f});
    Run(sapper, 0.6f);
    std::int32_t charge = OnlyPlacedId();
    ASSERT_NE(remote.Id, 0);
    EXPECT_EQ(MineStateOf(*FindPlacedMine(charge))->ControllerId, remote.Id);

    // A mine planted without a detonator, and another detonator, stay quiet.
    Monster& plain = Sapper({5, 0, 0}, true);
    plain.Actions().push_back(ActionNode{action::PlantMine{0, -1}, {6, 0, 0}, {6, 0, 0}, 0.5f});
    Run(plain, 0.6f);
    ASSERT_EQ(m_Bodies->PlacedCharges.Count(), 2);
    std::int32_t quiet = m_Bodies->PlacedCharges.Bodies()[1]->Id();
    EXPECT_EQ(MineStateOf(*FindPlacedMine(quiet))->ControllerId, -1);
    Item other(detonator);
    EXPECT_EQ(DetonateLinkedCharges(other), 0);

    EXPECT_EQ(DetonateLinkedCharges(remote), 1);
    EXPECT_EQ(FindPlacedMine(charge), nullptr);
    EXPECT_NE(FindPlacedMine(quiet), nullptr);
    EXPECT_EQ(DetonateLinkedCharges(remote), 0);  // gone off once
}

TEST_F(MineOrders, AClearedChargeStillAnswersItsDetonatorUntilItIsFreedOfIt) {
    ItemType detonator{.Name = "Detonator", .Kind = ItemKind::Other};
    detonator.Subtype = OtherSubtype::MineController;
    Monster& sapper = Sapper({0, 0, 0}, true);
    auto first = std::make_unique<Item>(detonator);
    Item& remote = *first;
    ASSERT_TRUE(sapper.Inventory()->FindPocket(PocketKind::Bag)->Put(first, 0, 0));
    auto plant = [&] {
        sapper.Actions().push_back(
            ActionNode{action::PlantMine{0, -1}, {1, 0, 0}, {1, 0, 0}, 0.5f});
        Run(sapper, 0.6f);
        return OnlyPlacedId();
    };
    auto clear = [&](std::int32_t id) {
        sapper.Actions().push_back(ActionNode{action::DisarmMine{id}, {1, 0, 0}, {1, 0, 0}, 0.5f});
        Run(sapper, 0.6f);
        m_Bodies->PlacedCharges.PurgeRemoved();
        ASSERT_NE(sapper.ItemInHand(), nullptr);
    };
    clear(plant());
    EXPECT_EQ(sapper.ItemInHand()->MineControllerId, remote.Id);

    // With only another detonator at hand, the charge planted again still answers the first.
    std::unique_ptr<Item> away = sapper.Inventory()->Remove(&remote);
    auto second = std::make_unique<Item>(detonator);
    Item& spare = *second;
    ASSERT_TRUE(sapper.Inventory()->FindPocket(PocketKind::Bag)->Put(second, 0, 0));
    std::int32_t again = plant();
    EXPECT_EQ(MineStateOf(*FindPlacedMine(again))->ControllerId, remote.Id);
    EXPECT_EQ(DetonateLinkedCharges(spare), 0);

    // Freed of it, it takes the detonator at hand at its next planting.
    clear(again);
    sapper.ItemInHand()->MineControllerId = -1;
    std::int32_t last = plant();
    EXPECT_EQ(MineStateOf(*FindPlacedMine(last))->ControllerId, spare.Id);
    EXPECT_EQ(DetonateLinkedCharges(*away), 0);
    EXPECT_EQ(DetonateLinkedCharges(spare), 1);
}

TEST_F(MineOrders, AWireMineIsLaidEndToEndAndArmedByItsSecondNode) {
    m_Mine.Mine.Type = MineType::String;
    ItemType grenade{.Name = "Grenade", .Kind = ItemKind::Weapon};
    grenade.Firing.Class = WeaponClass::Grenade;
    Monster& sapper = Sapper({0, 0, 0}, true);
    auto carried = std::make_unique<Item>(grenade);
    ASSERT_TRUE(sapper.Inventory()->FindPocket(PocketKind::Bag)->Put(carried, 0, 0));
    sapper.Actions().push_back(ActionNode{action::PlantMine{2, -1}, {0, 0, 0}, {0, 0, 0}, 0.5f});
    sapper.Actions().push_back(ActionNode{action::PlantMine{1, -1}, {3, 0, 0}, {3, 0, 0}, 0.5f});
    Run(sapper, 0.6f);
    std::int32_t id = OnlyPlacedId();
    MineState* state = MineStateOf(*FindPlacedMine(id));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Stage, MineStage::HalfLaid);
    EXPECT_EQ(state->EndPos, (Vector3{3, 0, 0}));
    ASSERT_TRUE(sapper.HasActions());
    EXPECT_EQ(sapper.Actions().front().As<action::PlantMine>()->Mine, id);
    // The wire is tied to the grenade from the bag.
    EXPECT_TRUE(sapper.Inventory()->FindPocket(PocketKind::Bag)->Empty());
    Run(sapper, 0.6f);
    EXPECT_EQ(state->Stage, MineStage::Armed);
    EXPECT_EQ(m_Bodies->PlacedCharges.Count(), 1);
    // The armed trap lies at the wire's far end.
    EXPECT_NEAR(FindPlacedMine(id)->Position.X, 3, 1e-5f);

    // Cleared, the trap gives its grenade back (this seed clears it safely).
    SeedRandom(7);
    sapper.Actions().push_back(ActionNode{action::DisarmMine{id}, {3, 0, 0}, {3, 0, 0}, 0.2f});
    Run(sapper, 0.3f);
    EXPECT_EQ(FindPlacedMine(id), nullptr);
    const Pocket& bag = *sapper.Inventory()->FindPocket(PocketKind::Bag);
    ASSERT_EQ(bag.Items().size(), 1u);
    EXPECT_EQ(&bag.Items().front().Held->Type(), &grenade);
}

TEST_F(MineOrders, NodesNamingAMineThatIsGoneEndWithNothingDone) {
    Monster& sapper = Sapper({0, 0, 0}, true);
    const Item* held = sapper.ItemInHand();
    // The second point of a wire mine that went off: the mine in hand stays there.
    sapper.Actions().push_back(ActionNode{action::PlantMine{1, 777}, {1, 0, 0}, {1, 0, 0}, 0.2f});
    sapper.Actions().push_back(ActionNode{action::DisarmMine{777}, {1, 0, 0}, {1, 0, 0}, 0.2f});
    Run(sapper, 0.6f);
    EXPECT_FALSE(sapper.HasActions());
    EXPECT_EQ(sapper.ItemInHand(), held);
    EXPECT_EQ(m_Bodies->PlacedCharges.Count(), 0);
    // A mine that went off cannot be disarmed any more.
    sapper.Actions().push_back(ActionNode{action::PlantMine{0, -1}, {1, 0, 0}, {1, 0, 0}, 0.2f});
    Run(sapper, 0.3f);
    std::int32_t id = OnlyPlacedId();
    TriggerMine(*FindPlacedMine(id));
    EXPECT_EQ(FindPlacedMine(id), nullptr);
    sapper.Actions().push_back(ActionNode{action::DisarmMine{id}, {1, 0, 0}, {1, 0, 0}, 0.2f});
    Run(sapper, 0.3f);
    EXPECT_EQ(sapper.ItemInHand(), nullptr);
}

TEST_F(MineOrders, FindingAMineMakesItKnownToTheWholeSideAndDropsTheOthersProgress) {
    Monster& sapper = Sapper({0, 0, 0}, true);
    Monster& finder = Sapper({2, 0, 0}, false);
    Monster& mate = Sapper({3, 0, 0}, false);
    finder.SetSideIndex(sapper.SideIndex() + 1);
    mate.SetSideIndex(sapper.SideIndex() + 1);
    sapper.Actions().push_back(ActionNode{action::PlantMine{0, -1}, {1, 0, 0}, {1, 0, 0}, 0.2f});
    Run(sapper, 0.3f);
    std::int32_t id = OnlyPlacedId();
    MineState* state = MineStateOf(*FindPlacedMine(id));
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->SideHasFound(finder.SideIndex()));
    MineCharacter other{mate.Id().Value, mate.SideIndex(), mate.Position(), {}, 2, false};
    state->AddWatcher(other);
    finder.NoticeMine(id, true);
    EXPECT_TRUE(state->SideHasFound(finder.SideIndex()));
    // One watcher per side remains: the planter's and the finder's.
    ASSERT_EQ(state->Watchers().size(), 2u);
    EXPECT_EQ(state->Watchers()[0].Character, finder.Id().Value);
    EXPECT_EQ(state->Watchers()[1].Character, sapper.Id().Value);
}

TEST_F(MineOrders, NeutralsWhoWatchAMineBeingPlantedNearbyTurnHostile) {
    int neutral = m_Sides->AddSide(true);
    m_Sides->SetRelation(m_Sides->LocalSide(), neutral, Relation::Neutral);
    Monster& sapper = Sapper({0, 0, 0}, true);
    Monster& near = Make({5, 0, 0});
    near.SetSideIndex(neutral);
    near.SetSideType(2);
    Monster& far = Make({12, 0, 0});
    far.SetSideIndex(neutral);
    far.SetSideType(2);
    far.Actions().push_back(ActionNode{action::Wait{}, {12, 0, 0}, {12, 0, 0}, 30});
    sapper.Actions().push_back(ActionNode{action::PlantMine{0, -1}, {1, 0, 0}, {1, 0, 0}, 0.5f});
    Run(sapper, 0.6f);
    EXPECT_EQ(near.SideType(), 1);
    EXPECT_EQ(far.SideType(), 2);    // beyond 8 m it saw nothing
    EXPECT_FALSE(far.HasActions());  // but its side stops what it was doing
}

}  // namespace
}  // namespace w9
