// Where the candidates of the hero choice stand and show on the screen. The expected pixels were
// worked out by hand from the camera at (0, 2.5, 5) looking at (0, 1.5, 0) with a 45-degree view
// on a 1024 x 512 picture: the camera looks along -z, so +x lies on the left of the screen.
#include <gtest/gtest.h>

#include "menus/lineup_stage.h"

namespace w9 {
namespace {

const ScreenRect Area{0, 0, 1024, 512};

TEST(LineupStageTest, TheRowRunsRightToLeftAndAClickBetweenEaselsChoosesNoOne) {
    LineupStage stage;
    struct Case {
        float X, Y;
        int Expected;
    };
    // Easel centres 839.4, 708.4 ... 184.6; each easel is 112 pixels wide, from y 229 to 454.
    const Case cases[] = {
        {839, 295, 0},  {708, 295, 1}, {578, 295, 2},  {447, 295, 3},
        {316, 295, 4},  {185, 295, 5}, {774, 295, -1},  // the gap between the first two
        {839, 220, -1},                                 // above the easel
        {839, 450, 0},                                  // its feet
        {60, 295, -1},                                  // the room's left wall
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stage.CandidateAt(c.X, c.Y, 5, Area), c.Expected) << c.X << ", " << c.Y;
    }
    ScreenRect easel;
    ASSERT_TRUE(stage.Easel(0, 5, Area, easel));
    EXPECT_NEAR(easel.X0, 783.3f, 0.5f);
    EXPECT_NEAR(easel.X1, 895.5f, 0.5f);
    EXPECT_NEAR(easel.Y0, 229.4f, 0.5f);
    EXPECT_NEAR(easel.Y1, 453.8f, 0.5f);
    // On a screen area half the size the easel shows at half the size.
    ASSERT_TRUE(stage.Easel(0, 5, {100, 50, 612, 306}, easel));
    EXPECT_NEAR(easel.X0, 100 + 783.3f / 2, 0.5f);
    EXPECT_NEAR(easel.Y1, 50 + 453.8f / 2, 0.5f);
}

TEST(LineupStageTest, TheChosenOneWalksToItsSpotAndBackAndIsDrawnLast) {
    LineupStage stage;
    // From (-1.5, 0, 0.5) to (-1.05, 0, 1.5): 1.097 m at 1.2 m/s.
    stage.Step(1, 0.5f);
    Vector3 halfway = stage.Place(1);
    EXPECT_NEAR(VectorDistance(halfway, LineupStage::RowPlace(1)), 0.6f, 1e-4f);
    EXPECT_GT(halfway.Z, 0.5f);
    EXPECT_EQ(stage.DrawOrder().back(), 1);
    stage.Step(1, 0.5f);
    EXPECT_EQ(stage.Place(1), LineupStage::FrontSpot(1));  // arrives, no overshoot
    EXPECT_EQ(stage.Place(0), LineupStage::RowPlace(0));

    // Choosing another sends the first back into the row while the new one steps out.
    stage.Step(4, 0.25f);
    EXPECT_LT(stage.Place(1).Z, 1.5f);
    EXPECT_GT(stage.Place(4).Z, 0.5f);
    stage.Step(4, 5);
    EXPECT_EQ(stage.Place(1), LineupStage::RowPlace(1));
    EXPECT_EQ(stage.Place(4), LineupStage::FrontSpot(4));
    EXPECT_EQ(stage.DrawOrder().back(), 4);

    // The nearer one wins a click where it stands before its neighbours.
    ScreenRect front;
    ASSERT_TRUE(stage.Easel(4, 5, Area, front));
    EXPECT_GT(front.Y1 - front.Y0, 453.8f - 229.4f);  // nearer, larger
    EXPECT_EQ(stage.CandidateAt((front.X0 + front.X1) / 2, front.Y0 + 40, 5, Area), 4);
}

}  // namespace
}  // namespace w9
