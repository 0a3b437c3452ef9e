#include "control/hud/new_enemy_markers.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

TEST(NewEnemyMarkersTest, TheColumnRunsDownAndStartsAgainOneStepToTheLeft) {
    // 800 x 600: 390, 363, ... 12 are fifteen rows; the sixteenth marker opens the next column.
    std::vector<MarkerPlace> places = NewEnemyMarkerPlaces(17, 1.0f, 1.0f);
    ASSERT_EQ(places.size(), 17u);
    EXPECT_EQ(places[0].X, 750);
    EXPECT_EQ(places[0].Y, 390);
    EXPECT_EQ(places[1].Y, 363);
    EXPECT_EQ(places[14].X, 750);
    EXPECT_EQ(places[14].Y, 12);
    EXPECT_EQ(places[15].X, 687);
    EXPECT_EQ(places[15].Y, 390);
    EXPECT_EQ(places[16].Y, 363);
}

TEST(NewEnemyMarkersTest, StepsAreWholePixelsOfTheScaledScreen) {
    // 1366 x 768: the scales 1.7075 and 1.28 make steps of 107 and 34 pixels from (1280, 499).
    std::vector<MarkerPlace> places = NewEnemyMarkerPlaces(2, 1366 * 0.00125f, 768 / 600.0f);
    EXPECT_EQ(places[0].X, 1280);
    EXPECT_EQ(places[0].Y, 499);
    EXPECT_EQ(places[1].Y, 465);
    EXPECT_TRUE(NewEnemyMarkerPlaces(0, 1, 1).empty());
}

}  // namespace
}  // namespace w9
