#include "gui/slide_animation.h"

#include <gtest/gtest.h>

#include <vector>

namespace w9 {
namespace {

GuiControl& Panel(GuiControl& control, int homeX, int homeY, int width, int height) {
    control.X = control.HomeX = homeX;
    control.Y = control.HomeY = homeY;
    control.Width = width;
    control.Height = height;
    return control;
}

TEST(SlideAnimation, ControlsStartOutsideTheirPlaceOnTheSideOfTheKind) {
    struct Case {
        SlideMode Kind;
        int X, Y, Edge;
        bool VisibleSide;
    };
    const Case cases[] = {
        {SlideMode::LeftToHome, 10 + 100 + 5 + 1, 20, 110, false},
        {SlideMode::RightToEdge, 10 - 100 - 5, 20, 10, true},
        {SlideMode::UpToHome, 10, 20 + 40 + 5 + 1, 60, false},
        {SlideMode::DownToEdge, 10, 20 - 40 - 5, 20, true},
    };
    for (const Case& c : cases) {
        GuiControl control;
        StartControlSlide(Panel(control, 10, 20, 100, 40), c.Kind, 5);
        EXPECT_EQ(control.X, c.X) << int(c.Kind);
        EXPECT_EQ(control.Y, c.Y) << int(c.Kind);
        EXPECT_EQ(control.SlideEdge, c.Edge) << int(c.Kind);
        EXPECT_EQ(control.VisibleSide, c.VisibleSide) << int(c.Kind);
    }
}

TEST(SlideAnimation, AGroupMovesInWholePixelsAndKeepsTheRestOfTheTime) {
    GuiControl panel;
    StartControlSlide(Panel(panel, 0, 0, 100, 10), SlideMode::LeftToHome, 0);
    ASSERT_EQ(panel.X, 101);
    SlideGroup group{.Speed = 1000};
    std::vector<GuiControl*> controls{&panel};

    group.Step(controls, 0.0166f);
    EXPECT_EQ(panel.X, 101 - 16);
    EXPECT_NEAR(group.Carry, 0.0006f, 1e-6f);

    for (int frame = 0; frame < 10 && !group.Done; ++frame) group.Step(controls, 0.0166f);
    EXPECT_TRUE(group.Done);
    EXPECT_EQ(panel.X, 0);
    EXPECT_EQ(panel.Slide, SlideMode::None);

    // A finished group leaves its controls alone until it is started again.
    panel.X = 50;
    panel.Slide = SlideMode::LeftToHome;
    group.Step(controls, 0.1f);
    EXPECT_EQ(panel.X, 50);
}

TEST(SlideAnimation, APulseTurnsAtBothEnds) {
    PulseCounter pulse{.Rate = 60, .Level = 148};
    pulse.Step(0.1f);
    EXPECT_EQ(pulse.Level, 150);
    EXPECT_LT(pulse.Rate, 0);
    int lowest = pulse.Level;
    for (int i = 0; i < 40; ++i) {
        pulse.Step(0.1f);
        lowest = std::min(lowest, pulse.Level);
        EXPECT_GE(pulse.Level, 0);
        EXPECT_LE(pulse.Level, 150);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_GT(pulse.Rate, 0);
}

}  // namespace
}  // namespace w9
