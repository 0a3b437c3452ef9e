#include "control/screen_projection.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

TEST(ScreenProjection, ViewportMapsClipSpaceToPixelsFromTheTopLeft) {
    // A perspective divide by z: w takes the point's z.
    Matrix4 perspective;
    perspective.M[2][3] = 1;
    perspective.M[3][3] = 0;
    struct Case {
        Matrix4 viewProjection;
        Vector3 point, screen;
    };
    const Case cases[] = {
        {Matrix4::Identity(), {0, 0, 0.5f}, {400, 300, 0.5f}},
        {Matrix4::Identity(), {1, 1, 0}, {800, 0, 0}},
        {Matrix4::Identity(), {-0.5f, -0.5f, 0.25f}, {200, 450, 0.25f}},
        {perspective, {2, 1, 4}, {600, 225, 1}},
    };
    for (const Case& c : cases) {
        Vector3 screen = ProjectToViewport(c.point, c.viewProjection, 800, 600);
        EXPECT_FLOAT_EQ(screen.X, c.screen.X);
        EXPECT_FLOAT_EQ(screen.Y, c.screen.Y);
        EXPECT_FLOAT_EQ(screen.Z, c.screen.Z);
    }
}

}  // namespace
}  // namespace w9
