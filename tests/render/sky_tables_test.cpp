// The horizon colour of a heading and the flash brightness on the dome, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/angles.h"
#include "render/world/sky_tables.h"

namespace w9 {
namespace {

// Neighbouring sectors differ by odd amounts, so that half-way blends end in .5 and truncate
// to one clear value.
HorizonColours Sectors() {
    HorizonColours colours;
    for (int i = 0; i < 8; ++i) {
        colours[i] = ColorHSV(ColorHSV::From::Rgb, float(i * 31), float(201 - i * 21),
                              float(10 + i * 7), 255);
    }
    colours[0] = ColorHSV(ColorHSV::From::Rgb, 100.0f, 41.0f, 250.0f, 255);
    return colours;
}

Vector3 LookAt(float heading) { return {-std::sin(heading), 0, std::cos(heading)}; }

TEST(HorizonColour, BlendsTheTwoSectorsOfTheHeading) {
    HorizonColours colours = Sectors();
    struct Case {
        float Heading;
        Argb Expected;
    };
    const Case cases[] = {
        {0.0f, 0xFF6429FAu},                 // sector 0 itself: 100, 41, 250
        {Pi / 8, 0xFF416E85u},               // half way to sector 1 (31, 180, 17)
        {5 * Pi / 8, 0xFF4D941Bu},           // half way from 2 (62, 159, 24) to 3 (93, 138, 31)
        {7 * Pi / 4 + Pi / 8, 0xFF9E2F9Au},  // half way from 7 (217, 54, 59) back to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Heading);
        EXPECT_EQ(HorizonColourAtHeading(colours, c.Heading, false), c.Expected);
        EXPECT_EQ(HorizonColour(colours, LookAt(c.Heading), false), c.Expected);
    }
    // A heading that rounds to a full turn is sector 0, not one past the table.
    EXPECT_EQ(HorizonColourAtHeading(colours, 8.0f / (0.15915494f * 8.0f), false), 0xFF6429FAu);
    EXPECT_EQ(HorizonColour(colours, {1e-9f, 0, 1}, false) & 0xFFFF0000u, 0xFF640000u);
}

TEST(HorizonColour, NightVisionGivesAGreenShadeOfTheSumAtMost255) {
    HorizonColours colours;
    colours.fill(ColorHSV(ColorHSV::From::Rgb, 50.0f, 60.0f, 70.0f, 255));
    EXPECT_EQ(HorizonColourAtHeading(colours, 1.0f, true), 0xFF00B400u);
    colours.fill(ColorHSV(ColorHSV::From::Rgb, 100.0f, 100.0f, 100.0f, 255));
    EXPECT_EQ(HorizonColourAtHeading(colours, 1.0f, true), 0xFF00FF00u);
}

TEST(FlashTable, LightsOnlyTheFlashPointsHemisphereAndKeepsTheBrightest) {
    const Vector3 vertices[] = {{0, 200, 0}, {200, 0, 0}, {0, -200, 0}, {0, 0, 200}};
    // One flash at the top: its light sits 120 below it, at (0, 80, 0).
    std::vector<SkyFlash> table = FlashTableFrom(vertices, std::span<const Vector3>(vertices, 1));
    ASSERT_EQ(table.size(), 3u);  // the bottom vertex lies in the other hemisphere
    EXPECT_EQ(table[0].Vertex, 0);
    EXPECT_FLOAT_EQ(table[0].Brightness, 12.6f / 120.0f);
    EXPECT_EQ(table[1].Vertex, 1);
    EXPECT_FLOAT_EQ(table[1].Brightness, 12.6f / std::sqrt(200.0f * 200.0f + 80.0f * 80.0f));
    EXPECT_EQ(table[2].Vertex, 3);

    // A second flash at the side lights vertex 1 more brightly: one entry, the larger value.
    const Vector3 points[] = {vertices[0], vertices[1]};
    table = FlashTableFrom(vertices, points);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].Vertex, 1);
    EXPECT_FLOAT_EQ(table[1].Brightness, 12.6f / 120.0f);
    EXPECT_EQ(table[3].Vertex, 2);  // the bottom is in the side flash's hemisphere

    std::vector<SkyFlash> random = BuildFlashTable(vertices);
    EXPECT_FALSE(random.empty());
    EXPECT_LE(random.size(), 4u);
}

}  // namespace
}  // namespace w9
