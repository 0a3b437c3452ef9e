#include "gui/scroll_bar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/gui_window.h"
#include "gui/interface_input.h"
#include "gui_fixture.h"

namespace w9 {
namespace {

class ScrollBarTest : public test::GuiFixture {
protected:
    ScrollBarTest() {
        Window.SetHidden(false);
        Context->Current = &Window;
        // A vertical bar of 20 x 200 at (100, 50) with a thumb of 20 x 20: 180 pixels of travel.
        auto bar = std::make_unique<ScrollBar>(100, 50, "", "");
        bar->SetPicture(Paint(20, 200, 0xFFFFFFFFu));
        bar->Thumb = Paint(20, 20, 0xFFFFFFFFu);
        bar->Vertical = true;
        bar->Maximum = 100;
        Bar = Window.AddControl(std::move(bar));
        Bar->UpdateThumb(400, 200);
    }

    void Mouse(MouseMessage message, int x, int y) {
        Input.Handle(MouseEvent{.Message = message, .X = x, .Y = y});
    }

    GuiWindow Window{6};
    InterfaceInput Input;
    ScrollBar* Bar = nullptr;
};

TEST_F(ScrollBarTest, PositionsSnapToTheEndsAndWholeNumbersRound) {
    struct Case {
        float Minimum, Maximum, Position;
        bool Whole;
        float Expected;
    };
    const Case cases[] = {
        {0, 100, 99.5f, false, 100},  // within 1 per cent of the maximum
        {0, 100, 98.5f, false, 98.5f}, {0, 100, 0.9f, false, 0},
        {0, 100, -20, false, 0},       {0, 10, 2.5f, true, 3},
        {0, 10, 2.4f, true, 2},        {5, 5, 7, false, 5},  // an empty range holds its one value
    };
    for (const Case& c : cases) {
        Bar->Minimum = c.Minimum;
        Bar->Maximum = c.Maximum;
        Bar->Position = c.Position;
        Bar->WholeNumbers = c.Whole;
        Bar->ClampPosition();
        EXPECT_FLOAT_EQ(Bar->Position, c.Expected) << c.Position;
    }
}

TEST_F(ScrollBarTest, AnEmptyRangeHidesTheBar) {
    EXPECT_FALSE(Bar->UpdateVisibility());
    Bar->Maximum = 0;
    EXPECT_TRUE(Bar->UpdateVisibility());
}

TEST_F(ScrollBarTest, DraggingTheThumbOfAVerticalBarFollowsThePointer) {
    // At the minimum the thumb lies at the bottom of its track: y 50 + 180.
    EXPECT_FLOAT_EQ(Bar->ThumbStart(), 230);
    Mouse(MouseMessage::Move, 110, 245);
    Mouse(MouseMessage::LeftDown, 110, 245);
    EXPECT_EQ(Bar->GrabOffset, 5);  // 5 below the thumb's middle

    // Half-way up: the thumb's middle at 50 + 90 + 10, pointer 5 below it.
    Mouse(MouseMessage::Move, 110, 155);
    Bar->Draw(0.016f);
    EXPECT_FLOAT_EQ(Bar->Position, 50);

    Mouse(MouseMessage::Move, 110, 0);
    Bar->Draw(0.016f);
    EXPECT_FLOAT_EQ(Bar->Position, 100);

    // Once the button is up the thumb no longer follows.
    Mouse(MouseMessage::LeftUp, 110, 0);
    Mouse(MouseMessage::Move, 110, 245);
    Bar->Draw(0.016f);
    EXPECT_FLOAT_EQ(Bar->Position, 100);
    EXPECT_FALSE(Bar->Pressed);
}

TEST_F(ScrollBarTest, ABarWithoutRoomOrRangeKeepsItsPosition) {
    Bar->Minimum = Bar->Maximum = 5;
    Bar->Position = 5;
    Bar->FreeLength = 0;
    Context->PointerY = 100;
    Context->LeftButtonDown = true;
    Bar->GrabThumb();
    Bar->Draw(0.016f);
    EXPECT_FLOAT_EQ(Bar->Position, 5);
    EXPECT_FALSE(std::isnan(Bar->ThumbStart()));
}

TEST_F(ScrollBarTest, ArrowButtonsStepThePositionAndRepeatWhileHeld) {
    test::GuiFixture::WriteControlPicture("Up", 20, 10);
    test::GuiFixture::WriteControlPicture("Down", 20, 10);
    Bar->AddArrowButtons("Up.w9b", "", "Down.w9b", "");
    Bar->ArrowStep = 25;
    Bar->Position = 50;
    Window.Draw(0);  // places the arrows: above and below the bar
    ASSERT_EQ(Bar->FirstArrow->Y, 40);
    ASSERT_EQ(Bar->SecondArrow->Y, 250);

    Mouse(MouseMessage::Move, 110, 45);
    Mouse(MouseMessage::LeftDown, 110, 45);
    EXPECT_FLOAT_EQ(Bar->Position, 75);
    EXPECT_TRUE(Bar->ArrowHeld);
    Bar->Repeat = RepeatDirection::Increase;
    Bar->Draw(0.5f);  // 30 units a second
    EXPECT_FLOAT_EQ(Bar->Position, 90);
    Mouse(MouseMessage::LeftUp, 110, 45);
    EXPECT_FALSE(Bar->ArrowHeld);

    Mouse(MouseMessage::Move, 110, 255);
    Mouse(MouseMessage::LeftDown, 110, 255);
    Mouse(MouseMessage::LeftUp, 110, 255);
    EXPECT_FLOAT_EQ(Bar->Position, 65);
}

}  // namespace
}  // namespace w9
