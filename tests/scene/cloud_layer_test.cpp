#include <gtest/gtest.h>

#include <cmath>

#include "scene/sky/cloud_layer.h"

namespace w9 {
namespace {

TEST(CloudBillboard, PlacementOnTheCap) {
    // Worked out by hand: the cap's sphere has radius (1500^2 + 230^2) / 460 = 5006.3.
    CloudBillboard centre;
    centre.Position = {0, 300, 0};
    centre.Size = 6;
    centre.Age = 1;
    centre.PlaceOnCap(256, 128);
    EXPECT_FALSE(centre.Free());
    EXPECT_NEAR(centre.Position.Y, 230, 0.01f);
    // a = 6 x 0.22 x 0.5 x 256 = 168.96, b = 84.48; flat at the centre.
    EXPECT_NEAR(centre.Corners[0].Position.X, 168.96f, 0.01f);
    EXPECT_NEAR(centre.Corners[0].Position.Z, -84.48f, 0.01f);
    EXPECT_NEAR(centre.Corners[3].Position.X, -168.96f, 0.01f);
    EXPECT_NEAR(centre.Corners[3].Position.Y, 230, 0.01f);

    // At the rim: height 0, tilted by asin(1500 / 5006.3) = 17.4 degrees, the outer side lower.
    CloudBillboard rim;
    rim.Position = {1500, 300, 0};
    rim.Size = 6;
    rim.Age = 1;
    rim.PlaceOnCap(256, 128);
    EXPECT_NEAR(rim.Position.Y, 0, 0.05f);
    Vector3 outer = rim.Corners[0].Position - rim.Position;  // the +x side
    EXPECT_NEAR(std::atan2(-outer.Y, outer.X), 17.43f * 3.14159265f / 180, 0.002f);

    CloudBillboard gone;
    gone.Position = {1500.01f, 300, 0};
    gone.Size = 6;
    gone.Age = 1;
    gone.PlaceOnCap(256, 128);
    EXPECT_TRUE(gone.Free());
}

TEST(CloudLayer, FiveCloudsASecondFadingIn) {
    CloudLayer layer;
    layer.Init(nullptr, 3, 400);
    CloudLight day;
    for (int frame = 0; frame < 25; ++frame) layer.Update(0.04f, day);
    int alive = 0;
    for (const CloudBillboard& cloud : layer.Clouds()) {
        if (cloud.Free()) continue;
        ++alive;
        EXPECT_LT(cloud.Alpha, 255 * 1.0f / 150);  // 510 / lifetime per second, for a second
        EXPECT_GE(cloud.Size, 4.9f);
        EXPECT_LE(std::fabs(cloud.Position.X), 1200 + 1200.0f);
    }
    // 25 x 0.04 x 5 = 5, a fifth of a cloud carried over each frame (floats may owe the last).
    EXPECT_GE(alive, 4);
    EXPECT_LE(alive, 5);
}

}  // namespace
}  // namespace w9
