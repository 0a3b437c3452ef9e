// The question marks over heard enemies: how they age, turn and go.
#include "scene/render/noise_markers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace w9 {
namespace {

TEST(NoiseMarkers, AgeByGameTimeTurnByRealTimeAndGoWhenSeenOrOver) {
    std::vector<NoiseMarker> markers;
    markers.emplace_back(MonsterId(1), Vector3{1, 0, 2});
    markers.emplace_back(MonsterId(2), Vector3{5, 0, 5});
    auto seen = [](MonsterId id) { return id == MonsterId(2); };
    auto never = [](MonsterId) { return false; };

    // The seen source's marker goes at once; the other turns by the real step.
    EXPECT_EQ(StepNoiseMarkers(markers, 0.5f, 0.5f, seen).size(), 1u);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_FLOAT_EQ(markers[0].TimeLeft, 2.5f);
    EXPECT_FLOAT_EQ(markers[0].SpinAngle, 0.5f);

    // Paused: the game step is 0, the marker does not age but keeps turning.
    StepNoiseMarkers(markers, 0, 0.25f, never);
    EXPECT_FLOAT_EQ(markers[0].TimeLeft, 2.5f);
    EXPECT_FLOAT_EQ(markers[0].SpinAngle, 0.75f);
    // The world matrix turns about y by the angle, then stands at the position.
    Vector3 tip = TransformPoint({1, 0, 0}, markers[0].World);
    EXPECT_NEAR(tip.X, 1 + std::cos(0.75f), 1e-5);
    EXPECT_NEAR(tip.Z, 2 - std::sin(0.75f), 1e-5);

    // Exactly at 0 it is drawn once more; below 0 it goes.
    EXPECT_EQ(StepNoiseMarkers(markers, 2.5f, 0, never).size(), 1u);
    EXPECT_FLOAT_EQ(markers[0].TimeLeft, 0);
    EXPECT_FLOAT_EQ(markers[0].SpinAngle, 0.75f);  // no real time, no turn
    EXPECT_TRUE(StepNoiseMarkers(markers, 0.01f, 0.01f, never).empty());
    EXPECT_TRUE(markers.empty());
}

}  // namespace
}  // namespace w9
