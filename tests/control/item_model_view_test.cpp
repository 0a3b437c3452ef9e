// How the information panel's model view frames an item: far enough out that the turning model
// fills its rectangle, never too close to the eye, and moved so that it stands in the rectangle.
#include <gtest/gtest.h>

#include "control/inventory/item_model_view.h"

namespace w9 {
namespace {

// An 800 x 600 screen seen through a right angle each way: half the screen's width is one metre
// per metre of distance. The quarter rectangle is half the screen each way, so an item fills it
// at the distance where its diagonal spans one metre per metre.
constexpr int Width = 800, Height = 600;
constexpr ViewRect LowerRight{400, 800, 300, 600};
constexpr ViewRect Middle{200, 600, 150, 450};

TEST(ItemModelFraming, TheOrbitFitsTheTurningDiagonalAndKeepsSmallItemsOffTheEye) {
    struct Case {
        Vector3 Size;
        float Distance;
    };
    for (Case c : {
             // sqrt(2^2 + 0.3^2) + 0.3 / 2
             Case{{2, 0.5f, 0.3f}, 2.1724f},
             // 0.23 is doubled, and still under half a metre
             Case{{0.2f, 0.1f, 0.05f}, 0.5f},
             // 0.28 doubled is 0.56
             Case{{0.28f, 0.1f, 0}, 0.56f},
             // a rifle modelled front to back is framed as if it lay across
             Case{{0, 0.1f, 0.28f}, 0.56f},
             // a tall item: its height decides
             Case{{0.1f, 3, 0}, 3.0f},
         }) {
        ModelFraming framing = FrameItemModel(c.Size, Middle, Width, Height, 1, 1);
        EXPECT_NEAR(framing.OrbitDistance, c.Distance, 1e-3f) << c.Size.X << " " << c.Size.Y;
        EXPECT_NEAR(framing.OffsetX, 0, 1e-6f);
        EXPECT_NEAR(framing.OffsetY, 0, 1e-6f);
    }
}

TEST(ItemModelFraming, ARectangleOffTheMiddleMovesTheViewByItsShareOfTheScreen) {
    ModelFraming framing = FrameItemModel({2, 0.5f, 0.3f}, LowerRight, Width, Height, 1, 1);
    // The rectangle's centre lies a quarter of the screen right of and below the middle: half
    // the half-width at the model's distance.
    EXPECT_NEAR(framing.OffsetX, 0.5f * framing.OrbitDistance, 1e-4f);
    EXPECT_NEAR(framing.OffsetY, 0.5f * framing.OrbitDistance, 1e-4f);
    // A narrower view angle needs the eye farther out.
    ModelFraming narrow = FrameItemModel({2, 0.5f, 0.3f}, Middle, Width, Height, 0.5f, 0.5f);
    EXPECT_NEAR(narrow.OrbitDistance, 2 * 2.0224f + 0.15f, 1e-3f);
}

}  // namespace
}  // namespace w9
