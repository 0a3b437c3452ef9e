// Planning control of the main character: asking for it brings the hard pause, orders run at
// once while a copy is kept, and leaving puts the character and the pauses back and hands the
// copies to the queue behind what could not be cancelled.
#include <gtest/gtest.h>

#include "character_fixture.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "physics/ground_object.h"
#include "scene/effect_test_world.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/placed_mines.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

// The hard pause tells the main character, as the application does.
class FollowingSurroundings : public PauseSurroundings {
public:
    void HardPauseChanged(bool on) override { FollowHardPause(on); }
};

class PlanningControlTest : public CharacterTest {
protected:
    PlanningControlTest() : m_Pause(m_Surroundings) {}
    ~PlanningControlTest() override { SelectMainCharacter(nullptr); }

    Monster& MakeMain(const Vector3& position) {
        Monster& character = Make(position);
        SelectMainCharacter(&character);
        return character;
    }
    static ActionNode Marker() { return ActionNode{action::WeaponCommand{0}, {}, {}, 0}; }
    static ActionNode Reload() { return ActionNode{action::Reload{}, {}, {}, 1}; }

    FollowingSurroundings m_Surroundings;
    Installed<PauseState> m_Pause;
};

TEST_F(PlanningControlTest, PlannedOrdersRunAtOnceAndBecomeTheQueueBehindTheKeptPart) {
    Monster& c = MakeMain({0, 0, 0});
    ActionNode kept = Turn(0, 0.5f, 1);
    kept.Cancellable = false;
    ActionNode dropped = Move({0, 0, 0}, {0, 0, 9}, 5);
    c.Actions().push_back(kept);
    c.Actions().push_back(dropped);

    c.RequestControl();
    ASSERT_TRUE(m_Pause->HardPause());
    ASSERT_TRUE(c.IsControlled());
    ASSERT_TRUE(IsSelectedControlled());
    // The queue is a plan marker alone; the uncancellable turn waits aside.
    EXPECT_EQ(Kinds(c), std::vector<ActionKind>{ActionKind::WeaponCommand});

    ActionNode move = Move({0, 0, 0}, {4, 0, 0}, 2);
    move.NetworkId = 17;
    c.Actions().push_back(move);
    c.Actions().push_back(Reload());
    c.Update(0, 0);
    EXPECT_FALSE(c.HasActions());
    EXPECT_EQ(c.PlanningCounter, 1);
    ExpectNear(c.Position(), {4, 0, 0});

    c.LeaveControl();
    EXPECT_FALSE(c.IsControlled());
    EXPECT_FALSE(m_Pause->HardPause());
    ExpectNear(c.Position(), {0, 0, 0});
    // The turn, then the copy: the first marker, the move, the closing marker; the reload was
    // only tried out.
    EXPECT_EQ(Kinds(c), (std::vector<ActionKind>{ActionKind::Turn, ActionKind::WeaponCommand,
                                                 ActionKind::Move, ActionKind::WeaponCommand}));
    EXPECT_TRUE(c.HasPlanMarker());
    for (const ActionNode& node : c.Actions()) {
        if (node.Is(ActionKind::Move)) {
            EXPECT_EQ(node.NetworkId, -1);
        }
    }
}

TEST_F(PlanningControlTest, LeavingRestoresEachPauseAsItWasWhenControlWasAskedFor) {
    Monster& c = MakeMain({1, 0, 1});
    m_Pause->SetPause(true);
    m_Pause->SetAutoPause(true);
    c.RequestControl();
    ASSERT_TRUE(c.IsControlled());
    c.LeaveControl();
    EXPECT_TRUE(m_Pause->Pause());
    EXPECT_FALSE(m_Pause->HardPause());
    EXPECT_TRUE(m_Pause->AutoPause());

    // Already under the hard pause, the mode begins at once and the hard pause stays.
    c.RequestControl();
    EXPECT_TRUE(c.IsControlled());
    // A second request while planning changes nothing.
    c.RequestControl();
    EXPECT_EQ(c.ControlState(), 1);
    m_Pause->RequestHardPause(false);  // the hard pause going off ends the planning
    EXPECT_FALSE(c.IsControlled());
    EXPECT_TRUE(m_Pause->Pause());
    EXPECT_FALSE(m_Pause->HardPause());
}

TEST_F(PlanningControlTest, LeavingWithoutControlChangesNothing) {
    Monster& c = MakeMain({0, 0, 0});
    c.Actions().push_back(Move({0, 0, 0}, {3, 0, 0}, 2));
    c.LeaveControl();
    EXPECT_EQ(Kinds(c), std::vector<ActionKind>{ActionKind::Move});
    EXPECT_FALSE(m_Pause->HardPause());
}

TEST_F(PlanningControlTest, ACreepingCharacterCreepsAgainWithItsAimModeKept) {
    Monster& c = MakeMain({0, 0, 0});
    c.SetPoseNow(Pose::Sit, MoveMode::Creep);
    c.RequestControl();
    c.SetWalkType(MoveMode::Run);
    c.SetAimModeOnly(FireMode::AimFire);
    c.LeaveControl();
    EXPECT_EQ(c.CurrentPose(), Pose::Sit);
    EXPECT_EQ(c.CurWalkType(), MoveMode::Creep);
    EXPECT_EQ(c.AimMode(), FireMode::AimFire);
}

TEST_F(PlanningControlTest, CancellingUnderPlanningDropsEveryPlannedOrderAndPlansAfresh) {
    Monster& c = MakeMain({0, 0, 0});
    c.RequestControl();
    c.Actions().push_back(Move({0, 0, 0}, {2, 0, 0}, 1));
    c.Update(0, 0);
    ASSERT_FALSE(c.PlanningRecords.empty());

    c.CancelPlannedActions(nullptr);
    EXPECT_TRUE(c.IsControlled());
    EXPECT_TRUE(c.PlanningRecords.empty());
    EXPECT_EQ(Kinds(c), std::vector<ActionKind>{ActionKind::WeaponCommand});
    ExpectNear(c.Position(), {0, 0, 0});
    c.LeaveControl();
    EXPECT_FALSE(m_Pause->HardPause());
}

TEST_F(PlanningControlTest, CancellingAPlannedNodeDropsItsOrderAndEveryLaterOne) {
    Monster& c = Make({0, 0, 0});
    auto fill = [&] {
        c.CancelActions(CancelScope::All);
        for (ActionNode node :
             {Move({0, 0, 0}, {1, 0, 0}, 1), Marker(), Move({1, 0, 0}, {2, 0, 0}, 1), Turn(0, 1, 1),
              Marker(), Move({2, 0, 0}, {3, 0, 0}, 1)})
            c.Actions().push_back(node);
    };
    auto at = [&](int index) { return &*std::next(c.Actions().begin(), index); };
    using K = ActionKind;
    struct Case {
        int Node;  // -1: a node that is not queued
        std::vector<ActionKind> Left;
    };
    const Case cases[] = {
        {3, {K::Move}},                                      // the turn of the second order
        {4, {K::Move, K::WeaponCommand, K::Move, K::Turn}},  // a marker counts as met
        {5, {K::Move, K::WeaponCommand, K::Move, K::Turn}},
        {0, {K::Move, K::WeaponCommand, K::Move, K::Turn, K::WeaponCommand, K::Move}},
        {-1, {K::Move, K::WeaponCommand, K::Move, K::Turn, K::WeaponCommand, K::Move}},
    };
    ActionNode stranger = Marker();
    for (const Case& test : cases) {
        fill();
        c.CancelPlannedActions(test.Node < 0 ? &stranger : at(test.Node));
        EXPECT_EQ(Kinds(c), test.Left) << "node " << test.Node;
    }
    c.CancelPlannedActions(nullptr);
    EXPECT_FALSE(c.HasActions());
}

TEST_F(PlanningControlTest, TheWorldAndThePocketsComeBackAsTheyWereWhenPlanningBegan) {
    Installed<BodyLists> bodies;
    ItemType rope;
    rope.Name = "Rope";
    ItemType flask;
    flask.Name = "Flask";
    auto lying =
        std::make_unique<GroundObject>(Vector3{1, 0, 0}, "", std::make_unique<Item>(rope), true);
    const std::int32_t id = bodies->GroundObjects.Add(std::move(lying)).Id();

    Monster& c = MakeMain({0, 0, 0});
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    inventory->AddPocket({PocketKind::Bag, 4, 4, false, {}});
    auto held = std::make_unique<Item>(flask);
    ASSERT_TRUE(inventory->FindPocket(PocketKind::Hands)->Put(held, 0, 0));
    c.SetInventory(std::move(inventory));
    c.SetItemInTransit(std::make_unique<Item>(rope));

    c.RequestControl();
    // The planned pick-up takes the rope off the ground; the flask goes; the rope in transit is
    // put away.
    c.Actions().push_back(ActionNode{action::PickUp{id, -1}, {1, 0, 0}, {1, 0, 0}, 0.5f});
    c.Update(0, 0);
    auto* taken = static_cast<GroundObject*>(bodies->GroundObjects.FindById(id));
    EXPECT_TRUE(!taken || !taken->GetItem());
    Pocket& hands = *c.Inventory()->FindPocket(PocketKind::Hands);
    if (!hands.Empty()) hands.Remove(hands.Items().front().Held.get());
    c.TakeItemInTransit();

    c.LeaveControl();
    PhysicsBody* back = bodies->GroundObjects.FindById(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(bodies->GroundObjects.Count(), 1);
    ASSERT_NE(static_cast<GroundObject*>(back)->GetItem(), nullptr);
    EXPECT_EQ(static_cast<GroundObject*>(back)->GetItem()->Type().Name, "Rope");
    ASSERT_NE(c.ItemInHand(), nullptr);
    EXPECT_EQ(c.ItemInHand()->Type().Name, "Flask");
    EXPECT_TRUE(c.Inventory()->FindPocket(PocketKind::Bag)->Empty());
    ASSERT_NE(c.ItemInTransit(), nullptr);
    EXPECT_EQ(c.ItemInTransit()->Type().Name, "Rope");
    // The pick-up itself is planned: it runs for real now.
    EXPECT_EQ(Kinds(c), (std::vector<ActionKind>{ActionKind::WeaponCommand, ActionKind::PickUp,
                                                 ActionKind::WeaponCommand}));
}

TEST_F(PlanningControlTest, ALiveGrenadeAndAPlacedChargeNearThePlannerAreStillLiveAfterIt) {
    test::EffectTestWorld scene;
    Installed<BodyLists> bodies;
    ItemType grenade;
    grenade.Name = "Grenade";
    grenade.Kind = ItemKind::Weapon;
    grenade.Weight = 450;
    grenade.Firing.Class = WeaponClass::Grenade;
    grenade.Grenade.Present = true;
    grenade.Grenade.FuseMin = grenade.Grenade.FuseMax = 30;
    ItemType mine;
    mine.Name = "Mine";
    mine.Kind = ItemKind::Mine;
    mine.Mine.ActivationTime = 2;
    ItemType stone;
    stone.Name = "Stone";

    GroundObject* live = DropItemToGround({}, std::make_unique<Item>(grenade), {1, 0, 0}, true);
    ASSERT_NE(live, nullptr);
    DetonateThrownItem(*live);
    ASSERT_TRUE(IsArmedExplosive(*live));
    GroundObject* carried = DropItemToGround({}, std::make_unique<Item>(stone), {0, 0, 2}, true);
    carried->Hide();  // taken by someone before planning began
    GroundObject* charge = PlantMine(std::make_unique<Item>(mine), nullptr, 30, {2, 0, 0}, true);
    ASSERT_NE(charge, nullptr);
    const std::int32_t liveId = live->Id(), carriedId = carried->Id(), chargeId = charge->Id();
    const std::int32_t nextId = bodies->NextGroundObjectId;

    Monster& c = MakeMain({0, 0, 0});
    c.RequestControl();
    ASSERT_TRUE(c.IsControlled());
    // Planning works on stand-ins with the same ids; an object made meanwhile takes a new id.
    auto* standIn = static_cast<GroundObject*>(bodies->GroundObjects.FindById(liveId));
    ASSERT_NE(standIn, nullptr);
    EXPECT_NE(standIn, live);
    EXPECT_FALSE(IsArmedExplosive(*standIn));
    EXPECT_TRUE(live->Hidden);
    GroundObject* made = DropItemToGround({}, std::make_unique<Item>(stone), {0, 0, 1}, true);
    ASSERT_NE(made, nullptr);
    EXPECT_GE(made->Id(), nextId);
    c.LeaveControl();

    ASSERT_EQ(bodies->GroundObjects.FindById(liveId), live);
    EXPECT_TRUE(IsArmedExplosive(*live));
    EXPECT_FALSE(live->Hidden);
    EXPECT_EQ(bodies->GroundObjects.FindById(carriedId), carried);
    EXPECT_TRUE(carried->Hidden);
    EXPECT_EQ(bodies->GroundObjects.Count(), 2);  // the stone dropped while planning is gone
    ASSERT_EQ(FindPlacedMine(chargeId), charge);
    ASSERT_NE(MineStateOf(*charge), nullptr);
    EXPECT_EQ(MineStateOf(*charge)->Stage, MineStage::Arming);
    EXPECT_EQ(bodies->NextGroundObjectId, nextId);
}

}  // namespace
}  // namespace w9
