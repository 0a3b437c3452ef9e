#include "menus/help_window.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/gui_fixture.h"
#include "gui/gui_window.h"
#include "gui/scroll_bar.h"

namespace w9 {
namespace {

class HelpWindowTest : public test::GuiFixture {
protected:
    static constexpr int PieceWidth = 420, TopHeight = 72, MiddleHeight = 40, BottomHeight = 124;

    HelpWindowTest() {
        Context->ScreenWidth = 800;
        Context->ScreenHeight = 600;
        WriteControlPicture("HelpWindow/back0", PieceWidth, TopHeight);
        WriteControlPicture("HelpWindow/back1", PieceWidth, MiddleHeight);
        WriteControlPicture("HelpWindow/back2", PieceWidth, MiddleHeight);
        WriteControlPicture("HelpWindow/back3", PieceWidth, BottomHeight);
        WriteControlPicture("HelpWindow/ok_on", 144, 30);
        WriteControlPicture("HelpWindow/ok_off", 144, 30);
        WriteControlPicture("HelpWindow/scroller", 20, 26);
        screen.SetHidden(false);
        Context->Current = &screen;
    }
    ~HelpWindowTest() override { Context->Current = nullptr; }

    // A text of so many lines.
    static std::string Lines(int count) {
        std::string text = "line";
        for (int i = 1; i < count; ++i) text += "\nline";
        return text;
    }
    static int LinesHigh(int height) { return height / TextList::LineHeightOf(6); }

    GuiWindow screen{1};
};

// The text area is 112 units high with no middle piece and grows by each middle piece; the frame
// takes as few pieces as the text needs, and past two it scrolls.
TEST_F(HelpWindowTest, TheFrameGrowsByItsMiddlePiecesAsTheTextNeeds) {
    struct Case {
        int Lines, Middle;
        bool Scrolls;
    } cases[] = {
        {1, 0, false},
        {LinesHigh(112), 0, false},
        {LinesHigh(112) + 1, 1, false},
        {LinesHigh(112 + MiddleHeight) + 1, 2, false},
        {LinesHigh(112 + 2 * MiddleHeight) + 1, 2, true},
    };
    for (const Case& c : cases) {
        HelpWindow window(Lines(c.Lines));
        EXPECT_EQ(window.MiddlePieces(), c.Middle) << c.Lines;
        EXPECT_EQ(!window.Bar().Hidden, c.Scrolls) << c.Lines;
        int height = TopHeight + BottomHeight + c.Middle * MiddleHeight;
        EXPECT_EQ(window.Height, height) << c.Lines;
        EXPECT_EQ(window.Width, PieceWidth);
        EXPECT_EQ(window.OkButton().OffsetY, height - BottomHeight + 81) << c.Lines;
        EXPECT_EQ(window.Bar().Height, 112 + c.Middle * MiddleHeight) << c.Lines;
    }
}

TEST_F(HelpWindowTest, ShownCentredOnTopOfTheScreenAndOkClosesItOnce) {
    auto below = std::make_unique<GuiControl>();
    screen.AddControl(std::move(below));
    int calls = 0;
    ShowHelpText("Read me.", [&] { ++calls; });
    HelpWindow* window = ShownHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(screen.Children.Tail(), window);
    EXPECT_EQ(window->X, (800 - PieceWidth) / 2);
    EXPECT_EQ(window->Y, (600 - TopHeight - BottomHeight) / 2);
    EXPECT_EQ(window->OkButton().X, window->X + 138);
    EXPECT_EQ(window->Text().Lines().front().Source, "Read me.");

    std::size_t children = screen.Children.Size();
    window->Show(0, 0);  // already shown: nothing changes
    EXPECT_EQ(screen.Children.Size(), children);
    EXPECT_EQ(window->X, (800 - PieceWidth) / 2);

    ClickControl(window->OkButton());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ShownHelpWindow(), nullptr);
    EXPECT_EQ(screen.Children.Size(), children - 1);
    screen.Draw(0);  // frees the window
}

// A press on the frame brings the window over the screen's other controls and drags it with the
// pointer until the button is up; its children go with it.
TEST_F(HelpWindowTest, DraggingMovesTheWindowUntilTheButtonIsUp) {
    ShowHelpText(Lines(1));
    HelpWindow& window = *ShownHelpWindow();
    screen.AddControl(std::make_unique<GuiControl>());
    ASSERT_NE(screen.Children.Tail(), &window);
    int x = window.X, y = window.Y;
    PointAt(x + 5, y + 5);
    Context->LeftButtonDown = true;
    window.OnLeftPress(window);
    EXPECT_EQ(screen.Children.Tail(), &window);
    EXPECT_TRUE(window.Dragging());
    PointAt(x + 105, y + 55);
    screen.Draw(0);
    EXPECT_EQ(window.X, x + 100);
    EXPECT_EQ(window.Y, y + 50);
    EXPECT_EQ(window.OkButton().X, x + 100 + 138);
    Context->LeftButtonDown = false;
    PointAt(x + 300, y + 300);
    screen.Draw(0);
    EXPECT_FALSE(window.Dragging());
    EXPECT_EQ(window.X, x + 100);
}

}  // namespace
}  // namespace w9
