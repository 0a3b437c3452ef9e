// While a modal window waits for its answer, a button message beside it goes nowhere: not into the
// level as an order, not to the HUD beneath.
#include <gtest/gtest.h>

#include <memory>

#include "control/controller/modal_mouse.h"
#include "control/controller/player_controller.h"
#include "gui/gui_window.h"

namespace w9 {
namespace {

using Msg = MouseMessage;

// A box at (100, 100) to (199, 179) with a button hanging below it at (120, 180) to (159, 199),
// and a hidden control at (300, 300).
class ModalMouseTest : public testing::Test {
protected:
    ModalMouseTest() {
        auto frame = std::make_unique<GuiControl>();
        frame->X = 100, frame->Y = 100, frame->Width = 100, frame->Height = 80;
        auto button = std::make_unique<GuiControl>();
        button->X = 120, button->Y = 180, button->Width = 40, button->Height = 20;
        frame->AddChild(std::move(button));
        Box.AddControl(std::move(frame));
        auto hidden = std::make_unique<GuiControl>();
        hidden->X = 300, hidden->Y = 300, hidden->Width = 50, hidden->Height = 50;
        hidden->Hidden = true;
        Box.AddControl(std::move(hidden));
        Box.SetHidden(false);
    }
    GuiWindow Box{28};
};

TEST_F(ModalMouseTest, PressesReachOnlyTheWindowAndReleasesFollowTheirPress) {
    struct Case {
        Msg Message;
        int X, Y;
        bool Held;
        bool Dropped;
    };
    const Case cases[] = {
        {Msg::LeftDown, 150, 140, false, false},    // on the box
        {Msg::LeftDown, 130, 190, false, false},    // on its button, outside the frame
        {Msg::LeftDown, 20, 20, false, true},       // on the level beside it
        {Msg::LeftDown, 320, 320, false, true},     // where a hidden control lies
        {Msg::LeftDouble, 20, 20, false, true},     // the second press of a double click
        {Msg::RightDown, 20, 20, false, true},      // no camera turn either
        {Msg::MiddleDown, 150, 140, false, false},  // the box may take any button
        {Msg::LeftUp, 20, 20, false, true},         // the release of a dropped press
        {Msg::RightUp, 20, 20, false, true},
        {Msg::LeftUp, 20, 20, true, false},     // a press on the box let go beside it
        {Msg::LeftUp, 150, 140, false, false},  // a release on the box
        {Msg::Move, 20, 20, false, false},      // only buttons are dropped
        {Msg::Wheel, 20, 20, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModalDropsButton(c.Message, c.X, c.Y, &Box, c.Held), c.Dropped)
            << int(c.Message) << " at " << c.X << ", " << c.Y;
    }
}

TEST_F(ModalMouseTest, ALoopWithoutAWindowTakesNoPressAndAHiddenWindowNone) {
    EXPECT_TRUE(ModalDropsButton(Msg::LeftDown, 150, 140, nullptr, false));
    EXPECT_FALSE(ModalDropsButton(Msg::LeftUp, 150, 140, nullptr, true));
    Box.SetHidden(true);
    EXPECT_TRUE(ModalDropsButton(Msg::LeftDown, 150, 140, &Box, false));
}

// The box is the current screen; the pointer is where the test puts it.
class BoxHost : public ControllerHost {
public:
    explicit BoxHost(GuiWindow& box) : m_Box(box) {}
    int X = 0, Y = 0;
    int PointerX() override { return X; }
    int PointerY() override { return Y; }
    void SetPointer(int x, int y) override { X = x, Y = y; }
    bool KeyDown(int) override { return false; }
    GuiWindow* Screen() override { return &m_Box; }

private:
    GuiWindow& m_Box;
};

// A press and its release in one frame, right after the pointer came onto the box's button from
// the level: no frame has yet turned the controller to the box.
TEST_F(ModalMouseTest, AClickOnTheButtonBeforeAnyFrameSawThePointerThereReachesTheButton) {
    GuiControl& button = *Box.Children.At(0)->Children.At(0);
    int released = 0;
    button.OnLeftRelease = [&released](GuiControl&) { ++released; };
    BoxHost host(Box);
    PlayerController controller(host);
    controller.ChangeMode(ControllerMode::Move);
    host.X = 130, host.Y = 190;

    ASSERT_FALSE(ModalDropsButton(&controller, Msg::LeftDown, 130, 190, &Box));
    EXPECT_EQ(controller.Mode(), ControllerMode::Interface);
    controller.OnLeftButton(true);
    ASSERT_FALSE(ModalDropsButton(&controller, Msg::LeftUp, 130, 190, &Box));
    controller.OnLeftButton(false);
    controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(released, 1);

    // A press beside the box stays dropped and leaves the mode alone.
    controller.ChangeMode(ControllerMode::Move);
    EXPECT_TRUE(ModalDropsButton(&controller, Msg::LeftDown, 20, 20, &Box));
    EXPECT_EQ(controller.Mode(), ControllerMode::Move);
}

}  // namespace
}  // namespace w9
