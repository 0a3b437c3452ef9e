#include "level/zone_markers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace w9 {
namespace {

struct BorderCase {
    const char* Name;
    std::array<Vector3, 4> Corners;
    float Spacing;
    std::vector<Vector3> Expected;
};

TEST(ZoneMarkers, BordersAreWalkedCornerToCornerInEvenSteps) {
    const BorderCase cases[] = {
        // A 3 x 3 square at 1.5 m: each side in two steps, the corners included once.
        {"square",
         {{{0, 0, 0}, {0, 0, 3}, {3, 0, 3}, {3, 0, 0}}},
         1.5f,
         {{0, 0, 0},
          {0, 0, 1.5f},
          {0, 0, 3},
          {1.5f, 0, 3},
          {3, 0, 3},
          {3, 0, 1.5f},
          {3, 0, 0},
          {1.5f, 0, 0}}},
        // 4 m sides at 1.5 m need three steps of 4/3 m, never one longer than the spacing.
        {"uneven",
         {{{0, 1, 0}, {0, 1, 4}, {1, 1, 4}, {1, 1, 0}}},
         1.5f,
         {{0, 1, 0},
          {0, 1, 4.0f / 3},
          {0, 1, 8.0f / 3},
          {0, 1, 4},
          {1, 1, 4},
          {1, 1, 8.0f / 3},
          {1, 1, 4.0f / 3},
          {1, 1, 0}}},
        // A zone of no size still shows where it is.
        {"point", {{{2, 0, 5}, {2, 0, 5}, {2, 0, 5}, {2, 0, 5}}}, 1.5f, {{2, 0, 5}}},
        {"no spacing", {{{0, 0, 0}, {0, 0, 3}, {3, 0, 3}, {3, 0, 0}}}, 0.0f, {}},
    };
    for (const BorderCase& c : cases) {
        std::vector<Vector3> points = ZoneBorderPoints(c.Corners, c.Spacing);
        ASSERT_EQ(points.size(), c.Expected.size()) << c.Name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].X, c.Expected[i].X, 1e-5f) << c.Name << " " << i;
            EXPECT_NEAR(points[i].Y, c.Expected[i].Y, 1e-5f) << c.Name << " " << i;
            EXPECT_NEAR(points[i].Z, c.Expected[i].Z, 1e-5f) << c.Name << " " << i;
        }
    }
}

TEST(ZoneMarkers, SignsBobWithinTheirBandAndRunAsAWave) {
    // At the start sign 0 sits mid-band (sin 0 = 0); the wave peaks at pi / 4 s (sin pi/2).
    // The stake is 0.5 m tall: its centre stands 0.25 m up, bobbing 5 cm more.
    EXPECT_NEAR(ZoneMarkerLift(0, 0), 0.275f, 1e-5f);
    EXPECT_NEAR(ZoneMarkerLift(std::acos(-1.0f) / 4, 0), 0.3f, 1e-5f);
    EXPECT_NEAR(ZoneMarkerLift(3 * std::acos(-1.0f) / 4, 0), 0.25f, 1e-5f);
    // The next sign is a step along the wave: its lift differs at the same moment.
    EXPECT_GT(std::abs(ZoneMarkerLift(0, 1) - ZoneMarkerLift(0, 0)), 0.01f);
}

}  // namespace
}  // namespace w9
