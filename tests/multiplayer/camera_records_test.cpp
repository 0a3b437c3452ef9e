// The camera's path of a game record: when the camera is sampled, how playback moves between
// samples (the short way round for angles), the 28-byte file form, and a new path recorded over
// an old one during playback.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "multiplayer/replay/camera_records.h"
#include "support/network_messages.h"

namespace w9 {
namespace {

constexpr float Degree = std::numbers::pi_v<float> / 180;
constexpr float Frame = 1.0f / 60;

CameraPose PoseAt(float x, float yaw = 0) { return {{x, 10, 0}, {-0.5f, yaw, 0}}; }

// Runs the sampler for a number of frames with the camera at a pose; the recording's first
// frame samples at once.
void Record(CameraTrack& track, const CameraPose& pose, int frames, bool& first) {
    for (int i = 0; i < frames; ++i) {
        track.Sample(pose, Frame, first, false);
        first = false;
    }
}

TEST(CameraTrack, AStillCameraIsSampledOnceASecondAndATurnOfMoreThanThreeDegreesAtOnce) {
    CameraTrack track;
    bool first = true;
    Record(track, PoseAt(0), 1, first);
    ASSERT_EQ(track.Records().size(), 1u);
    // A second of frames does not pass the second; the 61st frame does.
    Record(track, PoseAt(0), 60, first);
    EXPECT_EQ(track.Records().size(), 1u);
    Record(track, PoseAt(0), 1, first);
    EXPECT_EQ(track.Records().size(), 2u);
    EXPECT_NEAR(track.Records().back().Delay, 61 * Frame, 1e-5f);

    Record(track, PoseAt(0, 2 * Degree), 1, first);
    EXPECT_EQ(track.Records().size(), 2u) << "two degrees wait for the second";
    Record(track, PoseAt(0, 4 * Degree), 1, first);
    EXPECT_EQ(track.Records().size(), 3u) << "four degrees are sampled at once";
    EXPECT_NEAR(track.Records().back().Delay, 2 * Frame, 1e-5f);
    Record(track, PoseAt(0.9f, 4 * Degree), 1, first);
    EXPECT_EQ(track.Records().size(), 3u);
    Record(track, PoseAt(1.2f, 4 * Degree), 1, first);
    EXPECT_EQ(track.Records().size(), 4u) << "more than a metre";
}

TEST(CameraTrack, PlaybackInterpolatesBetweenSamplesAndStaysOnTheLast) {
    CameraTrack track;
    track.SetRecords({{PoseAt(0, 170 * Degree), 0.5f}, {PoseAt(10, -170 * Degree), 2.0f}});
    EXPECT_FALSE(track.Advance(0.25f, false, true)) << "before the first sample";
    std::optional<CameraPose> pose = track.Advance(1.25f, false, true);
    ASSERT_TRUE(pose);
    // A second after the first sample, halfway to the next: through 180 degrees, not 0.
    EXPECT_NEAR(pose->Position.X, 5, 1e-4f);
    EXPECT_NEAR(std::fabs(pose->Angles.Y), 180 * Degree, 1e-4f);
    pose = track.Advance(5, false, true);
    ASSERT_TRUE(pose);
    EXPECT_NEAR(pose->Position.X, 10, 1e-5f);
    EXPECT_FALSE(track.Advance(1, false, false)) << "the camera is not followed";
}

TEST(CameraTrack, ASingleSampleHoldsTheCameraAndASuccessorWithoutDelayIsReachedAtOnce) {
    CameraTrack one;
    one.SetRecords({{PoseAt(3), 0}});
    for (int i = 0; i < 3; ++i) {
        std::optional<CameraPose> pose = one.Advance(1, false, true);
        ASSERT_TRUE(pose);
        EXPECT_EQ(pose->Position.X, 3);
    }
    CameraPose between = PoseBetween({PoseAt(0), 0}, {PoseAt(4), 0}, 0);
    EXPECT_EQ(between.Position.X, 4) << "no division by a zero delay";
}

TEST(CameraTrack, ANewPathDuringPlaybackReplacesTheOldOneAsItPasses) {
    CameraTrack track;
    track.SetRecords({{PoseAt(0), 0}, {PoseAt(1), 1}, {PoseAt(2), 1}, {PoseAt(3), 1}});
    // Two and a half seconds of playback with the camera held far away, sampled anew.
    for (int i = 0; i < 150; ++i) {
        track.Advance(Frame, true, false);
        track.Sample(PoseAt(100), Frame, false, true);
    }
    // The old samples of the first two seconds are gone; the last old one keeps its time.
    float time = 0;
    int old = 0;
    for (const CameraRecord& record : track.Records()) {
        time += record.Delay;
        if (record.Pose.Position.X < 50) {
            ++old;
            EXPECT_EQ(record.Pose.Position.X, 3);
            EXPECT_NEAR(time, 3, 0.05f);
        }
    }
    EXPECT_EQ(old, 1);
    EXPECT_GE(track.Records().size(), 3u);
}

TEST(CameraRecordFile, RecordsAreTwentyEightBytesAndDamageIsRefusedWhole) {
    std::list<CameraRecord> two = {{PoseAt(1), 0}, {{{1, 2, 3}, {0.1f, 0.2f, 0.3f}}, 0.75f}};
    std::vector<std::uint8_t> bytes = PackCameraRecords(two);
    ASSERT_EQ(bytes.size(), 56u);
    std::vector<std::uint8_t> second(bytes.begin() + 28, bytes.end());
    EXPECT_EQ(second, test::Join({test::FloatBytes(0.75f), test::FloatBytes(1), test::FloatBytes(2),
                                  test::FloatBytes(3), test::FloatBytes(0.1f),
                                  test::FloatBytes(0.2f), test::FloatBytes(0.3f)}));
    CameraRecordsResult read = UnpackCameraRecords(bytes, "x.rcm");
    ASSERT_FALSE(read.Error);
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_EQ(read.Records.back().Pose.Position.Z, 3);
    EXPECT_EQ(read.Records.back().Delay, 0.75f);

    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    std::vector<std::uint8_t> notANumber = bytes;
    std::vector<std::uint8_t> nan = test::FloatBytes(std::nanf(""));
    std::copy(nan.begin(), nan.end(), notANumber.begin() + 32);
    std::vector<std::uint8_t> negativeDelay = bytes;
    std::vector<std::uint8_t> minus = test::FloatBytes(-1);
    std::copy(minus.begin(), minus.end(), negativeDelay.begin() + 28);
    for (const auto& bad : {cut, notANumber, negativeDelay}) {
        CameraRecordsResult refused = UnpackCameraRecords(bad, "x.rcm");
        ASSERT_TRUE(refused.Error);
        EXPECT_NE(refused.Error->Text().find("x.rcm"), std::string::npos);
        EXPECT_TRUE(refused.Records.empty());
    }
}

}  // namespace
}  // namespace w9
