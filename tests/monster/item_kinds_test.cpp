#include <memory>

#include "character_fixture.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "items/health_state.h"
#include "items/item.h"
#include "multiplayer/match/treatments.h"
#include "multiplayer/message_node.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "support/network_messages.h"
#include "world/game_mode.h"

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
    EXPECT_EQ(TreatmentsOf(patient.Id()), 1) << "a care counts once, for the patient";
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
    EXPECT_EQ(TreatmentsOf(patient.Id()), 1);
    EXPECT_EQ(TreatmentsOf(medic.Id()), 0) << "later steps of a care count nothing";
}

// Care runs on every machine of a network game, each in its own frames; at its end the machine
// that runs the patient tells the others what it left of his body. Where the patient is another
// machine's, that machine tells it.
TEST_F(FirstAid, TheMachineThatRunsThePatientTellsWhatTheCareLeft) {
    Installed<GameMode> mode;
    mode->SetType(GameType::Multiplayer);
    test::CapturingOutlet outlet;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    m_Sides->SetRole(NetworkRole::Server);
    m_Sides->AddPlayerSide(5, "Ann");
    m_Type.Kind = ItemKind::Other;
    m_Type.Medicine.Medikit = true;
    m_Type.Medicine.Heal = 100;
    for (int patientSide : {0, 1}) {
        SCOPED_TRACE(patientSide);
        outlet.Sent.clear();
        Monster& medic = Member({0, 0, 0});
        Monster& patient = Member({1, 0, 0});
        patient.SetSideIndex(patientSide);
        auto kit = std::make_unique<Item>(m_Type);
        ASSERT_TRUE(medic.Inventory()->FindPocket(PocketKind::Hands)->Put(kit, 0, 0));
        patient.Body().Health = 60;
        patient.Body().Wounds = {Wound{BodyPart::Legs, 2, 2}};
        patient.Body().LegsWounded = true;
        patient.Body().HeadWounded = true;
        ActionList care;
        care.push_back(ActionNode{action::Revive{patient.Id()}, {}, {}, 0});
        medic.SetActionDuration(care.back());
        medic.EnqueueActions(std::move(care));
        Run(medic, 3);
        ASSERT_TRUE(patient.Body().Wounds.empty()) << "the care closed the wound";
        std::vector<std::vector<std::uint8_t>> told;
        for (const auto& [side, bytes] : outlet.Sent)
            if (bytes[0] == int(MessageKind::HealthChanged)) told.push_back(bytes);
        if (patientSide == 1) {
            EXPECT_TRUE(told.empty()) << "the patient's own machine tells it";
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        // With no enemy about the care binds the wounded limbs too.
        std::uint8_t flags = health_flag::WoundsClosed;
        EXPECT_EQ(told[0], test::Join({{32, 0},
                                       {std::uint8_t(patient.Id().Value), 0, 0, 0},
                                       test::FloatBytes(100),
                                       test::FloatBytes(60),
                                       {flags, 0, 0, 0}}));
    }
    InstallMessageOutlet(previous);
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
