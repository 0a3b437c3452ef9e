#include <memory>

#include "character_fixture.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "items/item.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

class ItemKindsBase : public CharacterTest {
protected:
    Monster& Member(const Vector3& at) {
        Monster& character = Make(at);
        character.SetSideIndex(m_Sides->LocalSide());
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        inventory->AddPocket({PocketKind::Bag, 4, 4, false, {}});
        character.SetInventory(std::move(inventory));
        return character;
    }
    static void Run(Monster& character, float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) character.Update(0.05f, 0.05f);
    }

    ItemType m_Type;
    Installed<SideManager> m_Sides;
    Installed<BodyLists> m_Bodies;
};

using ItemKinds = ItemKindsBase;

TEST_F(ItemKinds, TheFirstToFinishAPickUpTakesTheObjectAndTheOtherFindsNothing) {
    auto object =
        std::make_unique<GroundObject>(Vector3{1, 0, 0}, "", std::make_unique<Item>(m_Type), true);
    std::int32_t id = m_Bodies->GroundObjects.Add(std::move(object)).Id();
    Monster& quick = Member({0, 0, 0});
    Monster& slow = Member({2, 0, 0});
    quick.Actions().push_back(ActionNode{action::PickUp{id, -1}, {0, 0, 0}, {0, 0, 0}, 0.5f});
    slow.Actions().push_back(ActionNode{action::PickUp{id, -1}, {2, 0, 0}, {2, 0, 0}, 2.0f});
    Run(quick, 0.6f);
    ASSERT_NE(quick.ItemInHand(), nullptr);
    EXPECT_FALSE(quick.HasActions());
    // The other's node ends at once, with nothing picked.
    ASSERT_TRUE(slow.HasActions());
    Run(slow, 0.1f);
    EXPECT_FALSE(slow.HasActions());
    EXPECT_EQ(slow.ItemInHand(), nullptr);
}

TEST_F(ItemKinds, PuttingOnArmourWhileLyingStandsUpFirstAndLiesDownAfter) {
    Monster& merc = Member({0, 0, 0});
    merc.SetPoseNow(Pose::Lay, MoveMode::Walk);
    ActionNode armour{action::UseItem{int(PocketKind::Back), true}, {}, {}, 1.0f};
    merc.Actions().push_back(armour);
    merc.Actions().push_back(armour);
    merc.Update(0.01f, 0.01f);
    std::vector<ActionKind> kinds = Kinds(merc);
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0], ActionKind::SetPose);
    EXPECT_EQ(merc.Actions().front().As<action::SetPose>()->Wanted, Pose::Stand);
    EXPECT_EQ(kinds[1], ActionKind::UseItem);
    EXPECT_EQ(kinds[2], ActionKind::UseItem);
    EXPECT_EQ(kinds[3], ActionKind::SetPose);
    EXPECT_EQ(merc.Actions().back().As<action::SetPose>()->Wanted, Pose::Lay);
    // A change of pocket needs no standing.
    Monster& other = Member({3, 0, 0});
    other.SetPoseNow(Pose::Sit, MoveMode::Walk);
    other.Actions().push_back(ActionNode{action::UseItem{int(PocketKind::Bag), true}, {}, {}, 1});
    other.Update(0.01f, 0.01f);
    EXPECT_EQ(Kinds(other), std::vector<ActionKind>{ActionKind::UseItem});
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

class FirstAid : public ItemKindsBase {};

TEST_F(FirstAid, TheBudgetHealsWholeWoundsInOrderAndEatsIntoTheNext) {
    Monster& medic = Member({0, 0, 0});
    Monster& patient = Member({1, 0, 0});
    m_Type.Kind = ItemKind::Other;
    m_Type.Medicine.Medikit = true;
    m_Type.Medicine.Heal = 1;
    auto kit = std::make_unique<Item>(m_Type);
    ASSERT_TRUE(medic.Inventory()->FindPocket(PocketKind::Hands)->Put(kit, 0, 0));
    patient.Body().Wounds = {Wound{BodyPart::Torso, 1, 1}, Wound{BodyPart::Legs, 2, 2},
                             Wound{BodyPart::Head, 1, 1}};
    // A slice whose care budget is 5.
    float slice = 5 / medic.Skills().GetHealingRate(1);
    MonsterId slot = patient.Id();
    EXPECT_FALSE(medic.TreatCharacter(slot, slice, true));
    const auto& wounds = patient.Body().Wounds;
    ASSERT_EQ(wounds.size(), 3u);
    EXPECT_TRUE(wounds[0].Empty());
    EXPECT_NEAR(wounds[1].Damage, 1, 1e-4f);
    EXPECT_NEAR(wounds[1].Bleeding, 0, 1e-4f);
    EXPECT_FLOAT_EQ(wounds[2].Damage, 1);
    EXPECT_FLOAT_EQ(wounds[2].Bleeding, 1);
    EXPECT_EQ(slot, patient.Id());
    // Treating oneself goes a quarter as fast: a wound of 2 needs 1.6 slices.
    MonsterId self = medic.Id();
    medic.Body().Wounds = {Wound{BodyPart::Torso, 1, 1}};
    EXPECT_FALSE(medic.TreatCharacter(self, slice * 1.5f, false));
    medic.Body().Wounds = {Wound{BodyPart::Torso, 1, 1}};
    EXPECT_TRUE(medic.TreatCharacter(self, slice * 1.7f, false));
    // A patient out of reach ends the care.
    patient.SetPosition({5, 0, 0});
    EXPECT_TRUE(medic.TreatCharacter(slot, slice, false));
    EXPECT_FALSE(slot);
}

TEST_F(FirstAid, AKitBringsAPatientWithoutWoundsRoundByTheDifficulty) {
    Monster& medic = Member({0, 0, 0});
    Monster& patient = Member({1, 0, 0});
    m_Type.Kind = ItemKind::Other;
    m_Type.Medicine.Medikit = true;
    m_Type.Medicine.Heal = 4;
    m_Type.Medicine.EffectTime = 20;
    m_Type.Medicine.EnergyFraction = 0.5f;
    auto kit = std::make_unique<Item>(m_Type);
    ASSERT_TRUE(medic.Inventory()->FindPocket(PocketKind::Hands)->Put(kit, 0, 0));
    MonsterBody& body = patient.Body();
    float slice = 10 / medic.Skills().GetHealingRate(1);  // care rate x heal = 40

    // Brought round the hard way: weak and dazed, done at once.
    body.Health = 5;
    body.Energy = -0.8f * body.MaxEnergy;
    MonsterId slot = patient.Id();
    ASSERT_TRUE(patient.IsIncapacitated());
    EXPECT_TRUE(medic.TreatCharacter(slot, slice, true));
    EXPECT_FLOAT_EQ(body.Energy, -0.3f * body.MaxEnergy);
    EXPECT_FLOAT_EQ(body.Health, 5);
    EXPECT_FLOAT_EQ(patient.Adrenaline()[6], 20);

    // Gently: the energy is raised to 0.1 and the health climbs by a quarter of the budget a
    // call, 10, until it is whole.
    Installed<GameComplexity> complexity;
    complexity->SetFlag(3, true);
    body.Energy = -0.8f * body.MaxEnergy;
    EXPECT_FALSE(medic.TreatCharacter(slot, slice, false));
    EXPECT_FLOAT_EQ(body.Energy, 0.1f);
    EXPECT_FLOAT_EQ(body.Health, 15);
    for (int call = 0; call < 8; ++call) EXPECT_FALSE(medic.TreatCharacter(slot, slice, false));
    EXPECT_TRUE(medic.TreatCharacter(slot, slice, false));
    EXPECT_FLOAT_EQ(body.Health, body.MaxHealth);
}

}  // namespace
}  // namespace w9
