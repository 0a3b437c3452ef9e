// The Alt+click manoeuvres on open ground.
#include <set>

#include "control/controller/player_controller.h"
#include "control/orders/item_orders.h"
#include "control/orders/player_orders.h"
#include "control/orders/squad_orders.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/animation/character_animation.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view OpenGround = R"(# open ground
level Field extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
)";

// Pixel (x, y) lies at (x / 10, 0, y / 10).
class GroundHost : public ControllerHost {
public:
    int X = 0, Y = 0;
    int PointerX() override { return X; }
    int PointerY() override { return Y; }
    void SetPointer(int x, int y) override {
        X = x;
        Y = y;
    }
    bool KeyDown(int) override { return false; }
    GuiWindow* Screen() override { return nullptr; }
    bool InMainScreen() override { return true; }
    bool TraceScreenPoint(int x, int y, std::uint32_t, std::int32_t, TraceResult& r) override {
        r.Hit = true;
        r.Point = {x * 0.1f, 0, y * 0.1f};
        return true;
    }
};

class StepOrdersTest : public CharacterTest {
protected:
    void SetUp() override { AdoptBakedLevel(OpenGround, "Field", m_Folder.Path(), *m_Levels); }
    ~StepOrdersTest() override {
        ClearMainSelection();
        m_Levels->ForgetCurrent();
    }

    Monster& Member(const Vector3& position) {
        Monster& character = Make(position);
        character.SetSideIndex(0);
        character.SetCollisionBox({{-0.3f, 0, -0.3f}, {0.3f, 1.8f, 0.3f}});
        SelectMainCharacter(&character);
        return character;
    }
    void PointAt(float x, float z) {
        m_Host.X = static_cast<int>(x * 10);
        m_Host.Y = static_cast<int>(z * 10);
        m_Controller.ReadCursor();
        m_Controller.ForgetCursorTrace();
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
    Installed<SideManager> m_Sides;
    GroundHost m_Host;
    PlayerController m_Controller{m_Host};
};

TEST_F(StepOrdersTest, AClickAheadIsUsedUpAndAClickBehindStepsBack) {
    // Heading 0 looks along +z.
    Monster& m = Member({5, 0, 5});
    PointAt(5, 8);
    EXPECT_TRUE(StepOrTurn(m_Controller, false));
    EXPECT_FALSE(m.HasActions());

    PointAt(5, 3);
    EXPECT_TRUE(StepOrTurn(m_Controller, false));
    ASSERT_FALSE(m.Actions().empty());
    const ActionNode& step = m.Actions().back();
    ASSERT_EQ(step.Kind(), ActionKind::Move);
    EXPECT_EQ(DecodeMoveAnimation(step.As<action::Move>()->Animation).Mode, MoveMode::BackStep);
    ExpectNear(m.GetQueuedEndPosition(), {5, 0, 3});

    // Only navigation-point steps: there are none here.
    EXPECT_FALSE(StepOrTurn(m_Controller, true));
}

TEST_F(StepOrdersTest, PoseKeysReachTheSelectionAndStopClearsIt) {
    Monster& m = Member({5, 0, 5});
    m.SetSelected(true);
    SetPoseForSelected(Pose::Lay, MoveMode::Run, false);
    EXPECT_EQ(m.GetQueuedPose(), Pose::Lay);
    // Lying down is done at a walk whatever was asked.
    const ActionNode& last = m.Actions().back();
    ASSERT_EQ(last.Kind(), ActionKind::SetPose);
    EXPECT_EQ(last.As<action::SetPose>()->Mode, MoveMode::Walk);

    StopSelected(false);
    EXPECT_FALSE(m.HasActions());
}

TEST(ItemOrders, RectanglesOverlapByTheirSharedArea) {
    struct Case {
        ScreenRect A, B;
        int Area;
    };
    for (const Case& c : {
             Case{{0, 10, 0, 10}, {5, 15, 5, 15}, 25},
             Case{{0, 10, 0, 10}, {2, 4, 3, 9}, 12},     // one inside the other
             Case{{0, 10, 0, 10}, {10, 20, 0, 10}, -1},  // edges touching
             Case{{0, 10, 0, 10}, {20, 30, 20, 30}, -1},
         })
        EXPECT_EQ(RectOverlapArea(c.A, c.B), c.Area);
}

class DoorOrdersTest : public StepOrdersTest {
protected:
    void SetUp() override {
        AdoptBakedLevel(R"(# a house with a door
level Field extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 1 door front 0
)",
                        "Field", m_Folder.Path(), *m_Levels);
    }
};

TEST_F(DoorOrdersTest, AClosedDoorIsOpenedAndAnOpenOneClosedAtItsMiddle) {
    Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_GT(level->DoorCount(), 0);
    Vector3 middle = level->Door(0).Box.Centre();
    // Close by, outside the house on the door's side.
    Vector3 side = Normalize(Vector3{middle.X, 0, middle.Z});
    Monster& m = Member(Vector3{middle.X, 0, middle.Z} + side * 1.0f);
    for (int wanted : {0, 1}) {
        if (wanted == 1) level->ToggleSwitch(0, false, true);
        OrderUseSwitch(m_Controller, 0);
        ASSERT_FALSE(m.Actions().empty());
        const ActionNode& use = m.Actions().back();
        ASSERT_EQ(use.Kind(), ActionKind::UseDoor) << wanted;
        EXPECT_EQ(use.As<action::UseDoor>()->Door, 0);
        EXPECT_EQ(use.As<action::UseDoor>()->WantedState, wanted);
        ExpectNear(use.Destination, middle);
    }
}

// A mercenary creeping with his weapon up takes his aim again once he has worked the door.
TEST_F(DoorOrdersTest, ACreepingMercenaryAimsAgainAfterTheDoor) {
    Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_GT(level->DoorCount(), 0);
    Vector3 middle = level->Door(0).Box.Centre();
    Vector3 side = Normalize(Vector3{middle.X, 0, middle.Z});
    Monster& m = Member(Vector3{middle.X, 0, middle.Z} + side * 1.0f);
    m.SetWalkType(MoveMode::Creep);
    m.SetAimPoint(m.Position() + Vector3{0, 1.5f, 5});
    OrderUseSwitch(m_Controller, 0);
    ASSERT_GE(m.Actions().size(), 2u);
    const ActionNode& aim = m.Actions().back();
    ASSERT_EQ(aim.Kind(), ActionKind::Aim);
    EXPECT_EQ(aim.As<action::Aim>()->AimMode, FireMode::RoughFire);
    EXPECT_EQ(std::prev(m.Actions().end(), 2)->Kind(), ActionKind::UseDoor);
}

}  // namespace
}  // namespace w9
