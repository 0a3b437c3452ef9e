// The ribbon of arrows drawn along a throw's flight path.
#include <gtest/gtest.h>

#include <cmath>

#include "control/controller/trajectory.h"

namespace w9 {
namespace {

void ExpectVertex(const TexturedVertex& vertex, const Vector3& at, float u, float v) {
    EXPECT_NEAR(vertex.Position.X, at.X, 1e-5f);
    EXPECT_NEAR(vertex.Position.Y, at.Y, 1e-5f);
    EXPECT_NEAR(vertex.Position.Z, at.Z, 1e-5f);
    EXPECT_FLOAT_EQ(vertex.U, u);
    EXPECT_NEAR(vertex.V, v, 1e-5f);
}

TEST(ArrowStrip, RunsAlongThePathTwoVerticesAPoint) {
    // A 3-4-5 leg and then 6 m straight on: the band lies flat across each leg at the start of
    // the clock, and the picture advances 0.02 a metre.
    std::vector<TexturedVertex> strip = BuildArrowStrip({{0, 0, 0}, {3, 0, 4}, {3, 0, 10}}, 0);
    ASSERT_EQ(strip.size(), 6u);
    ExpectVertex(strip[0], {-0.016f, 0, 0.012f}, 0, 1);
    ExpectVertex(strip[1], {0.016f, 0, -0.012f}, 1, 1);
    ExpectVertex(strip[2], {2.984f, 0, 4.012f}, 0, 1.1f);
    ExpectVertex(strip[3], {3.016f, 0, 3.988f}, 1, 1.1f);
    ExpectVertex(strip[4], {2.98f, 0, 10}, 0, 1.22f);
    ExpectVertex(strip[5], {3.02f, 0, 10}, 1, 1.22f);
}

TEST(ArrowStrip, CrawlsAndTwistsWithTheClock) {
    // Three seconds: halfway through a two-second crawl, turned by 4.5 radians.
    std::vector<TexturedVertex> strip = BuildArrowStrip({{0, 0, 0}, {0, 0, 1}}, 3);
    ASSERT_EQ(strip.size(), 4u);
    float c = std::cos(4.5f) * 0.02f, s = std::sin(4.5f) * 0.02f;
    ExpectVertex(strip[0], {-c, -s, 0}, 0, 0.5f);
    ExpectVertex(strip[1], {c, s, 0}, 1, 0.5f);
    ExpectVertex(strip[3], {c, s, 1}, 1, 0.52f);

    EXPECT_TRUE(BuildArrowStrip({{1, 2, 3}}, 0).empty());
    EXPECT_TRUE(BuildArrowStrip({}, 0).empty());
}

}  // namespace
}  // namespace w9
