#include "menus/hint_popup.h"

#include <gtest/gtest.h>

#include "control/input/key_bindings.h"
#include "core/base/installed.h"
#include "gui/gui_fixture.h"

namespace w9 {
namespace {

using State = GameHintPopup::State;

class HintPopupTest : public test::GuiFixture {
protected:
    static constexpr int MiddleWidth = 180;

    HintPopupTest() {
        for (const char* name : {"Top", "Middle", "Bottom"}) {
            Folder.Write(std::string("bmp/HUD/Hint/") + name + ".tga",
                         test::MakeTga(MiddleWidth, 4, 0xFF202020u));
        }
        Context->ScreenWidth = 800;
        Context->ScreenHeight = 600;
    }

    // A popup whose finder answers `under` wherever the pointer is.
    GameHintPopup& Popup() {
        if (!popup) {
            popup = std::make_unique<GameHintPopup>(1, [this](int, int) { return under; });
        }
        return *popup;
    }

    void Frames(int count, float seconds = 0.05f) {
        for (int i = 0; i < count; ++i) {
            Overlay->Clear();
            Popup().Update(seconds);
        }
    }

    HintText hint{0, std::string(30, 'x')};
    HintText other{0, "Other"};
    const HintText* under = &hint;
    std::unique_ptr<GameHintPopup> popup;
};

TEST_F(HintPopupTest, ARestingPointerShowsTheHintForATimeByItsLength) {
    PointAt(400, 300);
    Frames(1);  // the pointer is seen
    Frames(1);
    EXPECT_EQ(Popup().CurrentState(), State::Waiting);
    Frames(1);  // 0.1 s at rest
    EXPECT_EQ(Popup().CurrentState(), State::SlidingIn);
    EXPECT_FLOAT_EQ(Popup().ShowTime(), 3.0f);
    int slideFrames = 0;  // the slide takes 0.2 s
    while (Popup().CurrentState() == State::SlidingIn && slideFrames < 10) {
        Frames(1);
        ++slideFrames;
    }
    ASSERT_EQ(Popup().CurrentState(), State::Shown);
    EXPECT_GE(slideFrames, 4);
    EXPECT_LE(slideFrames, 6);
    EXPECT_EQ(Popup().Control().Y, Popup().Control().HomeY);
    Frames(58);  // 2.9 s
    EXPECT_EQ(Popup().CurrentState(), State::Shown);
    Frames(3);
    EXPECT_EQ(Popup().CurrentState(), State::SlidingOut);
    Frames(10);
    EXPECT_EQ(Popup().CurrentState(), State::Hidden);

    // Timed out: not again while the pointer stays on it, but after it was on another hint.
    Frames(20);
    EXPECT_EQ(Popup().CurrentState(), State::Hidden);
    under = &other;
    Frames(1);
    EXPECT_EQ(Popup().CurrentState(), State::Waiting);
    EXPECT_EQ(Popup().Shown(), &other);
}

// A hint with a command names the key that gives it, also when no key does.
TEST_F(HintPopupTest, AHintWithACommandNamesItsKey) {
    Installed<KeyBindings> bindings;
    bindings->ClearAll();
    bindings->SetKey('K', static_cast<int>(KeyCommand::EyeView));
    struct Case {
        int Command;
        const char* Shown;
    } cases[] = {{0, "Look"},
                 {static_cast<int>(KeyCommand::EyeView), "Look (K)"},
                 {static_cast<int>(KeyCommand::FloorUp), "Look ((no key))"}};
    for (const Case& c : cases) {
        HintText look{c.Command, "Look"};
        under = &look;
        popup.reset();
        PointAt(400, 300);
        Frames(3);
        ASSERT_EQ(Popup().CurrentState(), State::SlidingIn) << c.Shown;
        EXPECT_EQ(Popup().Text(), c.Shown);
    }
    under = &hint;
}

TEST_F(HintPopupTest, ALongerHoverDelayHoldsThePopupBack) {
    Popup().SetHoverDelay(0.25f);  // as the main HUD asks
    PointAt(400, 300);
    Frames(1);  // the pointer is seen
    Frames(4);  // 0.2 s at rest
    EXPECT_EQ(Popup().CurrentState(), State::Waiting);
    Frames(2);  // 0.3 s
    EXPECT_EQ(Popup().CurrentState(), State::SlidingIn);
}

TEST_F(HintPopupTest, MovingThePointerByAPixelRestartsTheDelay) {
    PointAt(400, 300);
    Frames(2);
    PointAt(401, 300);
    Frames(1);
    Frames(1);
    EXPECT_EQ(Popup().CurrentState(), State::Waiting);
    Frames(2);  // 0.3 s
    EXPECT_EQ(Popup().CurrentState(), State::SlidingIn);
}

TEST_F(HintPopupTest, LeavingTheHintSlidesThePopupBack) {
    PointAt(400, 300);
    Frames(3);
    ASSERT_EQ(Popup().CurrentState(), State::SlidingIn);
    under = nullptr;
    Frames(1);
    EXPECT_EQ(Popup().CurrentState(), State::SlidingOut);
}

TEST_F(HintPopupTest, TheWidthFollowsTheTextUpToTheMiddlePicture) {
    int x = test::TestTextWidth("x");
    struct Case {
        int Characters;
        int Width;
    };
    int narrow = 40 / x;
    int half = (MiddleWidth - 20 + 10) / x;  // between M - 20 and 2 (M - 20)
    int wide = 2 * (MiddleWidth - 20) / x + 1;
    for (Case c : {Case{narrow, narrow * x + 20},
                   Case{half, std::min(int(0.6f * float(half * x)), MiddleWidth)},
                   Case{wide, MiddleWidth}}) {
        hint.Text = std::string(c.Characters, 'x');
        popup.reset();
        PointAt(400, 300);
        Frames(3);
        EXPECT_EQ(Popup().PopupWidth(), c.Width) << c.Characters;
    }
}

TEST_F(HintPopupTest, NearTheTopLeftCornerThePopupOpensToTheRight) {
    PointAt(2, 2);
    Frames(3);
    ASSERT_EQ(Popup().CurrentState(), State::SlidingIn);
    EXPECT_GT(Popup().Control().HomeX, 0);
    GameHintPopup::Direction direction = Popup().SlideDirection();
    EXPECT_TRUE(direction == GameHintPopup::Direction::Right ||
                direction == GameHintPopup::Direction::Down);

    popup.reset();
    PointAt(795, 595);  // only left and above fits
    Frames(3);
    ASSERT_EQ(Popup().CurrentState(), State::SlidingIn);
    direction = Popup().SlideDirection();
    EXPECT_TRUE(direction == GameHintPopup::Direction::Left ||
                direction == GameHintPopup::Direction::Up);
    EXPECT_LT(Popup().Control().HomeY + Popup().PopupHeight(), 600);
}

}  // namespace
}  // namespace w9
