// The controller's modes: the lock, the stack of saved modes, what a saved mode gives back, and
// the modes that the item in the main character's hands opens.
#include <cstring>
#include <memory>

#include "control/controller/player_controller.h"
#include "core/base/installed.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "render/world/queued_primitives.h"

namespace w9 {
namespace {

using M = ControllerMode;

// Flat ground at height 0 under the cursor: pixel (x, y) lies at (x / 10, 0, y / 10). The tactical
// screen is shown, with no control on it.
class GroundHost : public ControllerHost {
public:
    int X = 0, Y = 0;
    GuiWindow Window{0};

    int PointerX() override { return X; }
    int PointerY() override { return Y; }
    void SetPointer(int x, int y) override {
        X = x;
        Y = y;
    }
    bool KeyDown(int) override { return false; }
    GuiWindow* Screen() override { return &Window; }
    bool InMainScreen() override { return true; }
    bool TraceScreenPoint(int x, int y, std::uint32_t, std::int32_t, TraceResult& r) override {
        r.Hit = true;
        r.Point = {x * 0.1f, 0, y * 0.1f};
        return true;
    }
    bool TraceSegment(const Vector3& from, const Vector3& to, std::uint32_t, std::int32_t,
                      TraceResult& r) override {
        if (from.Y < 0 || to.Y > 0) return false;
        r.Hit = true;
        r.Point = {from.X, 0, from.Z};
        return true;
    }
};

class ControllerModesTest : public CharacterTest {
protected:
    ~ControllerModesTest() override { ClearMainSelection(); }

    // The main character with the item of the type in its hands.
    void HoldInHands(const ItemType& type) {
        Monster& main = Make({0, 0, 0});
        main.SetSideIndex(m_Sides->LocalSide());
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        main.SetInventory(std::move(inventory));
        auto item = std::make_unique<Item>(type);
        ASSERT_TRUE(main.Inventory()->FindPocket(PocketKind::Hands)->Put(item, 0, 0));
        SelectMainCharacter(&main);
    }
    void CursorAt(int x, int y) {
        m_Host.X = x;
        m_Host.Y = y;
        m_Controller.UpdateFrame(false);
    }
    // Pressed and let go without turning the camera, then the re-check of the release.
    void CleanRightClick() {
        m_Controller.OnRightButton(true);
        m_Controller.OnRightButton(false);
        m_Controller.HandleInput(RecheckInput{});
    }

    Installed<SideManager> m_Sides;
    GroundHost m_Host;
    PlayerController m_Controller{m_Host};
};

TEST_F(ControllerModesTest, ALockLetsThroughOnlyItsModesAndTheInterface) {
    struct Case {
        M Locked, Asked;
        bool Passes;
    };
    for (const Case& c : {
             Case{M::AimAtPoint, M::Move, false},
             Case{M::AimAtPoint, M::FireLine, true},
             Case{M::AimAtPoint, M::Interface, true},
             Case{M::Idle, M::Move, false},
             Case{M::Idle, M::Interface, true},
         }) {
        m_Controller.LockMode(c.Locked);
        ASSERT_EQ(m_Controller.Mode(), c.Locked);
        m_Controller.ChangeMode(c.Asked);
        EXPECT_EQ(m_Controller.Mode(), c.Passes ? c.Asked : c.Locked)
            << int(c.Locked) << " " << int(c.Asked);
        m_Controller.UnlockMode();
    }
}

TEST_F(ControllerModesTest, APopWithAnEmptyStackKeepsTheMode) {
    m_Controller.ChangeMode(M::RubberBand);
    EXPECT_FALSE(m_Controller.PopMode());
    EXPECT_EQ(m_Controller.Mode(), M::RubberBand);
}

TEST_F(ControllerModesTest, AMenuIsNeverGivenBackAndTheDetonatorLeavesNoMode) {
    ModeParams saved;
    m_Controller.ChangeMode(M::ContextMenu, &saved, true);
    EXPECT_EQ(m_Controller.Mode(), M::Interface);

    CursorPicture plain = m_Controller.CurrentCursor();
    m_Controller.ChangeMode(M::Detonator);
    m_Controller.LeaveMode();
    EXPECT_EQ(m_Controller.Mode(), M::None);
    EXPECT_EQ(m_Controller.CurrentCursor().Picture, plain.Picture);
    EXPECT_TRUE(m_Controller.CursorHidden());
}

TEST_F(ControllerModesTest, ASavedInterfaceModeKeepsOnlyItsControl) {
    GuiControl control;
    ModeParams params;
    params.Control = &control;
    params.Target.Character = MonsterId(7);
    params.Carry.CarriedItem = 3;
    m_Controller.AimOffset = 2.5f;
    SavedMode saved = m_Controller.SaveState(M::Interface, params);
    EXPECT_EQ(saved.Params.Control, &control);
    EXPECT_FALSE(saved.Params.Target.Character);
    EXPECT_EQ(saved.Params.Carry.CarriedItem, -1);
}

// Aiming at a point, then over the interface and back: the aim point is as high as it was.
// The kick of a shot pushes the cursor away; farther than 30 pixels it jumps back at once,
// nearer it glides back over the following frames.
TEST_F(ControllerModesTest, APushedCursorJumpsOrGlidesBack) {
    struct Case {
        int Dx, Dy;
        bool Jumps;
    };
    for (const Case& c : {Case{200, 0, true}, Case{25, 25, true}, Case{20, 0, false}}) {
        CursorAt(300, 300);
        m_Controller.JitterCursor(c.Dx, c.Dy, c.Dx + 1, c.Dy + 1);
        ASSERT_EQ(m_Host.X, 300 + c.Dx);
        m_Controller.UpdateFrame(false, 1.0f / 60);
        EXPECT_EQ(m_Host.X == 300 && m_Host.Y == 300, c.Jumps) << c.Dx << "," << c.Dy;
        for (int frame = 0; frame < 60; ++frame) m_Controller.UpdateFrame(false, 1.0f / 60);
        EXPECT_EQ(m_Host.X, 300);
        EXPECT_EQ(m_Host.Y, 300);
    }
}

// Over the level the window hands a right press on twice; a control sees it once.
TEST_F(ControllerModesTest, AControlSeesARightPressOnce) {
    GuiControl button;
    button.Width = button.Height = 100;
    int presses = 0;
    button.OnRightPress = [&presses](GuiControl&) { ++presses; };
    m_Host.Window.AddControl(&button);
    m_Host.Window.SetHidden(false);
    CursorAt(50, 50);
    m_Controller.ChangeMode(M::Interface);
    m_Controller.OnRightButton(true);
    m_Controller.OnRightButton(true);
    EXPECT_EQ(presses, 1);
    m_Controller.OnRightButton(false);
    m_Controller.OnRightButton(true);
    EXPECT_EQ(presses, 2);
    // The button lives only in this test: the controller lets it go and the window forgets it.
    m_Controller.ChangeMode(M::None);
    m_Host.Window.RemoveChild(&button);
}

TEST_F(ControllerModesTest, AnAimModeTakenBackGivesItsAimOffsetBack) {
    CursorAt(50, 50);
    m_Controller.ChangeMode(M::AimAtPoint);
    m_Controller.AimOffset = 7;
    m_Controller.PushMode();
    m_Controller.ChangeMode(M::Interface);
    m_Controller.AimOffset = 1;
    ASSERT_TRUE(m_Controller.PopMode());
    EXPECT_EQ(m_Controller.Mode(), M::AimAtPoint);
    EXPECT_FLOAT_EQ(m_Controller.AimOffset, 7);
}

TEST_F(ControllerModesTest, ARightClickOnTheGroundTakesTheModeOfTheItemInHand) {
    ItemType medikit;
    medikit.Kind = ItemKind::Other;
    medikit.Medicine.Medikit = true;
    ItemType detonator;
    detonator.Kind = ItemKind::Other;
    detonator.Subtype = OtherSubtype::MineController;
    ItemType mine;
    mine.Kind = ItemKind::Mine;
    struct Case {
        const ItemType* Type;
        M Mode;
    };
    for (const Case& c : {Case{&medikit, M::HealGround}, Case{&detonator, M::Detonator},
                          Case{&mine, M::PlaceMine}}) {
        HoldInHands(*c.Type);
        CursorAt(50, 50);
        m_Controller.ChangeMode(M::Move);
        CleanRightClick();
        EXPECT_EQ(m_Controller.Mode(), c.Mode) << int(c.Mode);
        ASSERT_TRUE(m_Controller.PopMode());
        EXPECT_EQ(m_Controller.Mode(), M::Move);
        ClearMainSelection();
    }
}

// A tripwire is laid from where the button went down; its string reaches no farther than the
// mine allows, and is drawn as a band on the ground.
TEST_F(ControllerModesTest, TheStringOfATripwireEndsAtTheMinesLongestString) {
    Installed<PrimitiveQueue> primitives;
    ItemType mine;
    mine.Kind = ItemKind::Mine;
    mine.Mine.Type = MineType::String;
    mine.Mine.MaxStringLength = 2;
    HoldInHands(mine);
    CursorAt(10, 10);
    m_Controller.ChangeMode(M::Move);
    CleanRightClick();
    ASSERT_EQ(m_Controller.Mode(), M::PlaceMine);
    m_Controller.OnLeftButton(true);
    ASSERT_EQ(m_Controller.Mode(), M::StringMine);

    primitives->Clear();
    CursorAt(60, 10);  // 5 m away along x: the string stops 2 m from its start at (1, 0.25, 1)
    ASSERT_EQ(primitives->Coloured().size(), 1u);
    const QueuedPrimitive& band = primitives->Coloured().front();
    float farthest = 0;
    for (std::uint32_t i = 0; i < band.VertexCount; ++i) {
        ColouredVertex v;
        std::memcpy(&v, band.Vertices.data() + i * sizeof(ColouredVertex), sizeof v);
        farthest = std::max(farthest, v.Position.X);
        EXPECT_FLOAT_EQ(v.Position.Y, 0.25f);
        EXPECT_EQ(v.Colour, 0xA0FF0000u);
    }
    EXPECT_NEAR(farthest, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace w9
