// Configuring a node by demonstration: the character plans the walk where the node will start,
// the confirmed orders go into the node, and the character, its queue and the pauses come back
// as they were.
#include "control/actionmodeler/node_configuration.h"
#include "control/hud/main_hud.h"
#include "control/orders/player_orders.h"
#include "editor_fixture.h"
#include "graph_fixture.h"
#include "items/container.h"
#include "items/item.h"

namespace w9 {
namespace {

using test::Follow;

class NodeConfigurationTest : public test::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        m_Mode->Set(ScreenId::MainHud, RunState::Tactical);
        m_Hero->SetPosition({1, 0, 2});
        m_Hero->SetOrientation({0, 0.5f, 0});
        m_Hero->SetPoseNow(Pose::Sit, MoveMode::Walk);
        m_Hero->Actions().push_back(Turn(0.5f, 1.0f, 3));
        m_Pause->SetPause(true);
    }
    // The walk the player shows: one move from where the character stands.
    void Demonstrate(const Vector3& to) {
        ASSERT_TRUE(m_Hero->IsControlled());
        Vector3 from = m_Hero->Position();
        m_Hero->Actions().push_back(Move(from, to, 2));
        m_Hero->Update(0, 0);
    }
    void ExpectAsBefore() {
        EXPECT_FALSE(IsNodeConfigurationOpen());
        EXPECT_FALSE(m_Hero->IsControlled());
        ExpectNear(m_Hero->Position(), {1, 0, 2});
        ExpectNear(m_Hero->Orientation(), {0, 0.5f, 0});
        EXPECT_EQ(m_Hero->CurrentPose(), Pose::Sit);
        EXPECT_EQ(Kinds(*m_Hero), std::vector<ActionKind>{ActionKind::Turn});
        EXPECT_TRUE(m_Pause->Pause());
        EXPECT_FALSE(m_Pause->HardPause());
        EXPECT_FALSE(m_Pause->AutoPause());
    }
    static std::vector<Vector3> WalkOf(const StandartAction& node) {
        std::vector<Vector3> ends;
        for (const ActionNode& step : std::get<SAGoData>(node.SAData).Actions)
            if (step.Is(ActionKind::Move)) ends.push_back(step.Destination);
        return ends;
    }

    Installed<MainHudPlace> m_HudPlace;
};

TEST_F(NodeConfigurationTest, TheShownWalkGoesIntoTheNodeAndTheCharacterComesBack) {
    ActionLink& root = RootLinkOf(Runner());
    root.Node = MakeActionNode(GraphNodeType::Go2Point);
    StandartAction& walk = *root.Node;
    ASSERT_FALSE(walk.IsConfigured());

    StartNodeConfiguration(walk, Runner());
    ASSERT_TRUE(IsNodeConfigurationOpen());
    EXPECT_TRUE(m_Pause->HardPause()) << "the character plans under the hard pause";
    EXPECT_TRUE(Runner().IsSuspended() || !Runner().IsRunning());
    Demonstrate({6, 0, 2});
    ConfirmNodeConfigurationStep();

    EXPECT_TRUE(walk.IsConfigured());
    ASSERT_EQ(WalkOf(walk).size(), 1u);
    ExpectNear(WalkOf(walk).front(), {6, 0, 2});
    ExpectAsBefore();
}

TEST_F(NodeConfigurationTest, TheFirstOfTwoWalksIsShownFirstAndTheSecondStartsAtItsEnd) {
    ActionLink& root = RootLinkOf(Runner());
    root.Node = MakeActionNode(GraphNodeType::Go2Point);
    StandartAction& first = *root.Node;
    StandartAction& second = Follow(first, MakeActionNode(GraphNodeType::Go2Point));

    StartNodeConfiguration(second, Runner());
    Demonstrate({6, 0, 2});
    ConfirmNodeConfigurationStep();
    ASSERT_TRUE(IsNodeConfigurationOpen()) << "the second walk is still to be shown";
    ExpectNear(m_Hero->Position(), {6, 0, 2});
    Demonstrate({6, 0, 9});
    ConfirmNodeConfigurationStep();

    ASSERT_EQ(WalkOf(first).size(), 1u);
    ExpectNear(WalkOf(first).front(), {6, 0, 2});
    ASSERT_EQ(WalkOf(second).size(), 1u);
    ExpectNear(WalkOf(second).front(), {6, 0, 9});
    ExpectAsBefore();
}

TEST_F(NodeConfigurationTest, TheCharacterClickedOnIsTheOneToFollow) {
    Monster& other = Make({3, 0, 3});
    other.SetSideIndex(m_Sides->LocalSide());
    ActionLink& root = RootLinkOf(Runner());
    root.Node = MakeActionNode(GraphNodeType::FollowPlayer);
    StandartAction& follow = *root.Node;

    StartNodeConfiguration(follow, Runner());
    m_Controller.Params().Target.Character = other.Id();
    ShowTargetMarker(m_Controller);
    ConfirmNodeConfigurationStep();

    EXPECT_EQ(std::get<SAFollowData>(follow.SAData).Followed, other.Id());
    EXPECT_TRUE(follow.IsConfigured());
    ExpectAsBefore();
}

TEST_F(NodeConfigurationTest, AFireDemonstrationGivesTheFireSettingsBack) {
    m_Hero->CursorAimingType = FireMode::AimFire;
    m_Hero->CursorBurstType = TriggerMode::ShortBurst;
    ActionLink& root = RootLinkOf(Runner());
    root.Node = MakeActionNode(GraphNodeType::Fire);
    StandartAction& fire = *root.Node;

    StartNodeConfiguration(fire, Runner());
    m_Hero->CursorAimingType = FireMode::SnapFire;  // chosen on the fire panel meanwhile
    m_Hero->CursorBurstType = TriggerMode::Single;
    m_Hero->Actions().push_back(Turn(0.5f, 2.0f, 1));
    m_Hero->Update(0, 0);
    ConfirmNodeConfigurationStep();

    EXPECT_EQ(std::get<SAGoData>(fire.SAData).Actions.size(), 1u);
    EXPECT_EQ(m_Hero->CursorAimingType, FireMode::AimFire);
    EXPECT_EQ(m_Hero->CursorBurstType, TriggerMode::ShortBurst);
    ExpectAsBefore();
}

TEST_F(NodeConfigurationTest, EmptyHandsTakeTheSlungRifleForAFireDemonstrationAndGiveItBack) {
    ItemType rifle;
    rifle.Kind = ItemKind::Weapon;
    rifle.Firing.Class = WeaponClass::Rifle;
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    inventory->AddPocket({PocketKind::Shoulder, 1, 1, true, {}});
    auto weapon = std::make_unique<Item>(rifle);
    inventory->FindPocket(PocketKind::Shoulder)->Put(weapon, 0, 0);
    m_Hero->SetInventory(std::move(inventory));
    ActionLink& root = RootLinkOf(Runner());
    root.Node = MakeActionNode(GraphNodeType::Fire);

    // Under planning the swap key does nothing, so without this no shot could be shown.
    StartNodeConfiguration(*root.Node, Runner());
    ASSERT_TRUE(m_Hero->IsControlled());
    ASSERT_NE(m_Hero->ItemInHand(), nullptr);
    EXPECT_EQ(&m_Hero->ItemInHand()->Type(), &rifle);
    ConfirmNodeConfigurationStep();

    EXPECT_EQ(m_Hero->ItemInHand(), nullptr);
    EXPECT_FALSE(m_Hero->Inventory()->FindPocket(PocketKind::Shoulder)->Empty());
    ExpectAsBefore();
}

TEST_F(NodeConfigurationTest, TheOrdersOfADemonstrationLeaveOutReloadsUsesAndMarkers) {
    ActionList queue;
    queue.push_back(ActionNode{action::WeaponCommand{0}, {}, {}, 0});
    queue.push_back(Move({0, 0, 0}, {1, 0, 0}, 1));
    queue.push_back(ActionNode{action::Reload{}, {}, {}, 1});
    queue.push_back(Turn(0, 1, 1));
    ActionList orders = DemonstratedOrders(std::move(queue));
    std::vector<ActionKind> kinds;
    for (const ActionNode& node : orders) kinds.push_back(node.Kind());
    EXPECT_EQ(kinds, (std::vector<ActionKind>{ActionKind::Move, ActionKind::Turn}));
}

}  // namespace
}  // namespace w9
