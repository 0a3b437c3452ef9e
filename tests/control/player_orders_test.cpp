#include <set>

#include "control/camera/auto_camera.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "control/orders/squad_orders.h"
#include "items/container.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "monster/animation/character_animation.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

// The level under the cursor is flat ground at height 0: pixel (x, y) lies at (x / 10, 0, y / 10).
class FlatGroundHost : public ControllerHost {
public:
    int X = 0, Y = 0;
    std::set<int> Held;

    int PointerX() override { return X; }
    int PointerY() override { return Y; }
    void SetPointer(int x, int y) override {
        X = x;
        Y = y;
    }
    bool KeyDown(int key) override { return Held.contains(key); }
    GuiWindow* Screen() override { return nullptr; }
    bool InMainScreen() override { return true; }
    bool ProjectToScreen(const Vector3& point, int& x, int& y) override {
        x = static_cast<int>(point.X * 10);
        y = static_cast<int>(point.Z * 10);
        return true;
    }
    bool TraceScreenPoint(int x, int y, std::uint32_t, std::int32_t, TraceResult& r) override {
        r.Hit = true;
        r.Point = {x * 0.1f, 0, y * 0.1f};
        return true;
    }
};

class PlayerOrdersTest : public CharacterTest {
protected:
    ~PlayerOrdersTest() override { ClearMainSelection(); }

    Monster& Member(const Vector3& position, bool selected) {
        Monster& character = Make(position);
        character.SetSideIndex(0);
        character.SetSelected(selected);
        return character;
    }
    void PointAt(float x, float z) {
        m_Host.X = static_cast<int>(x * 10);
        m_Host.Y = static_cast<int>(z * 10);
        m_Controller.ReadCursor();
    }

    // Side 0 is the local side.
    Installed<SideManager> m_Sides;
    FlatGroundHost m_Host;
    PlayerController m_Controller{m_Host};
};

TEST_F(PlayerOrdersTest, AClickOnTheGroundSendsEverySelectedMemberThere) {
    Monster& main = Member({0, 0, 0}, true);
    Monster& second = Member({2, 0, 0}, true);
    Monster& idle = Member({4, 0, 0}, false);
    Monster& stranger = Make({6, 0, 0});
    stranger.SetSelected(true);
    SelectMainCharacter(&main);
    PointAt(3, 5);

    OrderMove(m_Controller, false);

    ExpectNear(main.GetQueuedEndPosition(), {3, 0.02f, 5});
    ExpectNear(second.GetQueuedEndPosition(), {3, 0.02f, 5});
    EXPECT_FALSE(idle.HasActions());
    EXPECT_FALSE(stranger.HasActions());
    // Walked at the gait they had; a double click quickens it, for the way there only.
    auto moveMode = [](const Monster& c) {
        for (auto node = c.Actions().rbegin(); node != c.Actions().rend(); ++node)
            if (const auto* move = node->As<action::Move>())
                return DecodeMoveAnimation(move->Animation).Mode;
        return MoveMode::BackStep;
    };
    EXPECT_EQ(moveMode(main), MoveMode::Walk);
    OrderMove(m_Controller, true);
    EXPECT_EQ(moveMode(main), MoveMode::Run);
    ASSERT_TRUE(main.Actions().back().Is(ActionKind::SetPose));
    EXPECT_EQ(main.Actions().back().As<action::SetPose>()->Mode, MoveMode::Walk);
}

TEST_F(PlayerOrdersTest, AClickOnThePointAlreadyGoneToKeepsThePlan) {
    Monster& main = Member({0, 0, 0}, true);
    SelectMainCharacter(&main);
    PointAt(3, 5);
    OrderMove(m_Controller, false);
    const ActionNode* first = &main.Actions().front();
    OrderMove(m_Controller, false);
    EXPECT_EQ(&main.Actions().front(), first);
    // Elsewhere, the old plan is given up for a new one.
    PointAt(1, 1);
    OrderMove(m_Controller, false);
    ExpectNear(main.GetQueuedEndPosition(), {1, 0.02f, 1});
}

TEST_F(PlayerOrdersTest, ShiftClickTurnsTowardTheCursorAfterWhatRuns) {
    Monster& main = Member({0, 0, 0}, true);
    SelectMainCharacter(&main);
    PointAt(3, 0);
    OrderTurnToCursor(m_Controller);
    ASSERT_EQ(Kinds(main), std::vector<ActionKind>{ActionKind::Turn});
    // Facing +x from heading 0 is a quarter turn the short way.
    const ActionNode& turn = main.Actions().front();
    EXPECT_NEAR(turn.Destination.Y - turn.Origin.Y, -1.5707963f, 1e-3f);
}

TEST_F(PlayerOrdersTest, ThePreviewTellsWhatAClickWouldDoAndLeavesTheCharacterAsItWas) {
    Monster& main = Member({0, 0, 0}, true);
    SelectMainCharacter(&main);
    main.EnqueueActions(List({Move({0, 0, 0}, {0, 0, 8}, 4)}));
    main.CursorAimingType = FireMode::AimFire;
    main.CursorBurstType = TriggerMode::ShortBurst;
    m_Controller.ChangeMode(ControllerMode::Move);
    PointAt(4, 4);

    OrderPreview preview;
    m_Controller.PreviewOrder(preview);
    EXPECT_EQ(preview.Mode, ControllerMode::Move);
    EXPECT_EQ(preview.ActionKind, int(ActionKind::Move));
    EXPECT_EQ(preview.Colour, 0xFF00FF00u);
    ASSERT_EQ(Kinds(main), std::vector<ActionKind>{ActionKind::Move});
    ExpectNear(main.GetQueuedEndPosition(), {0, 0, 8});
    ExpectNear(main.Position(), {0, 0, 0});
    EXPECT_EQ(main.CursorAimingType, FireMode::AimFire);
    EXPECT_EQ(main.CursorBurstType, TriggerMode::ShortBurst);
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Move);
    EXPECT_EQ(m_Controller.SavedModeCount(), 0u);
    EXPECT_FALSE(main.OnTrial());

    // Holding Shift without moving makes it again: now a turn.
    m_Host.Held.insert(VirtualKey::Shift);
    m_Controller.PreviewOrder(preview);
    EXPECT_EQ(preview.ActionKind, int(ActionKind::Turn));
    EXPECT_EQ(preview.Colour, 0xFFFFFF00u);
}

TEST_F(PlayerOrdersTest, ThePreviewIsMadeAgainWhenTheManHasWalkedOrChangedPoseUnderAStillPointer) {
    Monster& main = Member({0, 0, 0}, true);
    SelectMainCharacter(&main);
    m_Controller.ChangeMode(ControllerMode::Move);
    PointAt(6, 0);
    OrderPreview preview;
    m_Controller.PreviewOrder(preview);
    ASSERT_EQ(preview.ActionKind, int(ActionKind::Move));
    const float fromStart = preview.Time;
    ASSERT_GT(fromStart, 0);

    // He walks most of the way there and stops; the pointer has not moved.
    main.EnqueueActions(List({Move({0, 0, 0}, {5, 0, 0}, 4)}));
    m_Controller.PreviewOrder(preview);
    main.SetPosition({5, 0, 0});
    main.CancelActions(CancelScope::All);
    m_Controller.PreviewOrder(preview);
    ASSERT_EQ(preview.ActionKind, int(ActionKind::Move));
    const float fromNear = preview.Time;
    EXPECT_LT(fromNear, fromStart / 2);

    // Crouched, the same step is a slower sneak.
    main.SetPoseNow(Pose::Sit, MoveMode::Walk);
    m_Controller.PreviewOrder(preview);
    ASSERT_EQ(preview.ActionKind, int(ActionKind::Move));
    EXPECT_GT(preview.Time, fromNear);
    EXPECT_EQ(main.CurrentPose(), Pose::Sit);
}

TEST_F(PlayerOrdersTest, TheRubberBandSelectsTheMembersInsideIt) {
    Monster& a = Member({1, 0, 1}, false);
    Monster& b = Member({3, 0, 1}, false);
    Monster& main = Member({6, 0, 1}, true);
    Monster& stranger = Make({2, 0, 1});
    SelectMainCharacter(&main);
    m_Controller.ChangeMode(ControllerMode::Move);
    auto drag = [&](float x0, float z0, float x1, float z1) {
        PointAt(x0, z0);
        m_Controller.OnLeftButton(true);
        PointAt(x1, z1);
        SelectInRectangle(m_Controller);
        m_Controller.OnLeftButton(false);
    };
    // Dragged up and to the left of where it started: the rectangle is put right.
    drag(4, 2, 0, 0);
    EXPECT_TRUE(a.Selected());
    EXPECT_TRUE(b.Selected());
    EXPECT_FALSE(stranger.Selected());
    // The main character left out: the first member caught takes its place.
    EXPECT_FALSE(main.Selected());
    EXPECT_EQ(MainSelectedCharacter(), &a);

    // Alt takes members out; when none is left, the main character stays selected.
    m_Host.Held = {VirtualKey::Alt, VirtualKey::Control};
    drag(0, 0, 4, 2);
    EXPECT_FALSE(b.Selected());
    EXPECT_TRUE(a.Selected());
    EXPECT_EQ(MainSelectedCharacter(), &a);
}

TEST_F(PlayerOrdersTest, ASquadNumberSelectsThatMember) {
    Member({0, 0, 0}, false);
    Monster& second = Member({1, 0, 0}, false);
    SelectSquadNumber(2, ControllerMode::Move);
    EXPECT_EQ(MainSelectedCharacter(), &second);
    EXPECT_TRUE(second.Selected());
    for (int number : {0, 3}) {
        SelectSquadNumber(number, ControllerMode::Move);
        EXPECT_EQ(MainSelectedCharacter(), &second) << number;
    }
    Monster& first = *CharactersInSideOrder().front();
    SelectSquadNumber(1, ControllerMode::CarryingItem);
    EXPECT_EQ(MainSelectedCharacter(), &second);
    SelectSquadNumber(1, ControllerMode::Move);
    EXPECT_EQ(MainSelectedCharacter(), &first);
}

TEST_F(PlayerOrdersTest, AFallenMemberKeepsItsSquadNumber) {
    Monster& first = Member({0, 0, 0}, false);
    Monster& second = Member({1, 0, 0}, false);
    Monster& third = Member({2, 0, 0}, false);
    first.Body().Health = 0;
    // The portraits still number the fallen first one 1: key 2 is the second member.
    SelectSquadNumber(2, ControllerMode::Move);
    EXPECT_EQ(MainSelectedCharacter(), &second);
    EXPECT_EQ(SquadNumberOf(third), 3);
    SelectNextSquadNumber(ControllerMode::Move);
    EXPECT_EQ(MainSelectedCharacter(), &third);
    // Round past the last, the fallen first one is passed over.
    SelectNextSquadNumber(ControllerMode::Move);
    EXPECT_EQ(MainSelectedCharacter(), &second);
}

TEST_F(PlayerOrdersTest, StoppingTheSelectionDropsItsNoTargetCameraEvents) {
    Installed<AutoCameraState> camera;
    camera->Queue.Rules().Set(AutoCameraEvent::NoTarget, camera_rule::Select);
    Monster& stopped = Member({0, 0, 0}, true);
    Monster& other = Member({1, 0, 0}, false);
    SelectMainCharacter(&stopped);
    for (Monster* c : {&stopped, &other})
        QueueAutoCameraEventAt(0, 0, AutoCameraEvent::NoTarget, c->Id().Value, -1, 1, {});
    StopSelected(false);
    EXPECT_FALSE(HasAutoCameraEvent(AutoCameraEvent::NoTarget, stopped.Id().Value));
    EXPECT_TRUE(HasAutoCameraEvent(AutoCameraEvent::NoTarget, other.Id().Value));
}

// A chosen aim and fire type the weapon cannot use fall back to the nearest it can: a shorter
// burst, a single shot, the plain aim for the optical one, then the rough aim.
TEST_F(PlayerOrdersTest, AnUnusableFireModeFallsBackToTheNearestUsableOne) {
    ItemType rifle;
    rifle.Name = "Rifle";
    rifle.Kind = ItemKind::Weapon;
    rifle.Firing.Class = WeaponClass::Rifle;  // no scope, single shots only
    Monster& shooter = Member({0, 0, 0}, true);
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    auto weapon = std::make_unique<Item>(rifle);
    inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
    shooter.SetInventory(std::move(inventory));
    struct Case {
        int Aim, Fire;
        bool Usable;
        int WantedAim, WantedFire;
    };
    for (Case c : {
             Case{4, 0, true, 3, 0},  // optical aim without a scope: the plain aim
             Case{3, 1, true, 3, 0},  // no burst: the single shot
             Case{2, 0, true, 2, 0},  // usable as it is
             // A short burst with the optical aim: neither a single optical shot nor a burst
             // with the plain or the rough aim is there.
             Case{4, 2, false, 4, 2},
         }) {
        shooter.CursorAimingType = FireMode(c.Aim);
        shooter.CursorBurstType = TriggerMode(c.Fire);
        EXPECT_EQ(FallBackToAvailableFireMode(shooter), c.Usable) << c.Aim << c.Fire;
        EXPECT_EQ(shooter.CursorAimingType, FireMode(c.WantedAim)) << c.Aim << c.Fire;
        EXPECT_EQ(shooter.CursorBurstType, TriggerMode(c.WantedFire)) << c.Aim << c.Fire;
    }
}

TEST_F(PlayerOrdersTest, TheCharacterUnderTheCursorIsTheNearestTheFilterTakes) {
    Monster& far = Member({0, 0, 10}, false);
    Monster& near = Member({0, 0, 5}, false);
    Make({0, 0, 2});  // nobody's
    ScreenRay ray{{0, 1, 0}, {0, 1, 100}};
    auto box = [](Monster& c) { c.SetCollisionBox({{-0.3f, 0, -0.3f}, {0.3f, 1.8f, 0.3f}}); };
    for (Monster* c : CharactersInSideOrder()) box(*c);

    auto any = [](const Monster&) { return true; };
    EXPECT_TRUE(PickCharacterOnRay(ray, any));
    EXPECT_NE(PickCharacterOnRay(ray, any), near.Id());
    EXPECT_EQ(PickCharacterOnRay(ray, IsOwnSide), near.Id());
    auto notNear = [&](const Monster& c) { return IsOwnSide(c) && &c != &near; };
    EXPECT_EQ(PickCharacterOnRay(ray, notNear), far.Id());
    ScreenRay above{{0, 3, 0}, {0, 3, 100}};
    EXPECT_FALSE(PickCharacterOnRay(above, any));
}

TEST(SegmentEntersBox, AtTheShareWhereItCrossesTheFirstFace) {
    struct Case {
        Vector3 From, To;
        std::optional<float> Share;
    };
    const Vector3 min{-1, -1, -1}, max{1, 1, 1};
    for (const Case& c : {
             Case{{-3, 0, 0}, {3, 0, 0}, 2.0f / 6},
             Case{{0, 0, 0}, {3, 0, 0}, 0.0f},        // starts inside
             Case{{-3, 2, 0}, {3, 2, 0}, {}},         // passes above
             Case{{-3, 0, 0}, {-2, 0, 0}, {}},        // stops short
             Case{{-3, -3, 0}, {3, 3, 0}, 2.0f / 6},  // through an edge
         }) {
        std::optional<float> share = SegmentEntersBox(c.From, c.To, min, max);
        ASSERT_EQ(share.has_value(), c.Share.has_value());
        if (share) {
            EXPECT_NEAR(*share, *c.Share, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace w9
