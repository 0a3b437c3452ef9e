// What a save keeps of the village's camera: its place and its flight. Each is written, read back
// into the reset camera and written again.
#include <gtest/gtest.h>

#include <string>

#include "control/camera.h"
#include "control/camera/camera_path.h"
#include "control/camera/camera_rig.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "save/game/save_blocks.h"
#include "save/records/camera_records.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

class SavedWorldTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    GameHarness game{BakedGameOptions()};
};

std::string WriteCamera() {
    TextStream out = TextStream::Deferred();
    WriteCameraMovementBlock(out);
    WriteCameraBlock(out);
    return std::string(out.Text());
}

// Reads the text into a camera put back to the values of a new level.
void ReadCamera(const std::string& text) {
    ResetCamera();
    TextReader in = TextReader::OverMemory(text, "camera");
    SaveReadContext load(in, "camera");
    ReadCameraMovementBlock(load);
    ReadCameraBlock(load);
    ASSERT_FALSE(load.Failed()) << load.Error()->Text();
}

TEST_F(SavedWorldTest, TheCameraAndItsFlightComeBack) {
    Camera& camera = *FindCamera();
    camera.SetMoveDirection({0, 0, 1});
    camera.Remembered = {true, {1, 2, 3}, {-0.5f, 2.0f, 0}, true, {4, 5, 6}, {-0.25f, 3.0f, 0}};
    camera.DisableAutoSlicing = true;
    // A flight of several waypoints, the first one begun.
    StartCameraFlight({60, 3, 40}, {-0.5f, 0.5f, 0}, {62, 0, 44});
    ASSERT_TRUE(AdvanceCameraPath(0.0f) == false);
    AdvanceCameraPath(0.25f);
    const CameraPath& flight = *FindCameraRig()->Path;
    ASSERT_GE(flight.Size(), 2u);
    std::deque<CameraWaypoint> points = flight.Waypoints();
    CameraSegment segment = flight.Segment();
    const Vector3 eye = camera.Position();
    const CameraAngles angles = camera.Angles();

    std::string first = WriteCamera();
    ASSERT_NE(first.find("AutoMovement  1"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(ReadCamera(first));
    // Saves keep six digits.
    EXPECT_TRUE(VectorsWithin(camera.Position(), eye, 1e-4f));
    EXPECT_NEAR(camera.Angles().Pitch, angles.Pitch, 1e-5f);
    EXPECT_NEAR(camera.Angles().Yaw, angles.Yaw, 1e-5f);
    EXPECT_TRUE(camera.Remembered.Valid);
    EXPECT_EQ(camera.Remembered.AutomaticPosition, (Vector3{4, 5, 6}));
    EXPECT_TRUE(camera.DisableAutoSlicing);

    // The saved flight goes on in its segment, with its waypoints the other way round.
    const CameraPath* loaded = FindCameraRig()->Path.get();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->Size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CameraWaypoint& saved = points[points.size() - 1 - i];
        EXPECT_TRUE(VectorsWithin(loaded->Waypoints()[i].Position, saved.Position, 1e-4f)) << i;
        EXPECT_EQ(loaded->Waypoints()[i].LookTarget.has_value(), saved.LookTarget.has_value());
        EXPECT_EQ(loaded->Waypoints()[i].Duration, saved.Duration) << i;
    }
    EXPECT_TRUE(VectorsWithin(loaded->Segment().StartPosition, segment.StartPosition, 1e-4f));
    EXPECT_NEAR(loaded->Segment().Elapsed, segment.Elapsed, 1e-6f);
    EXPECT_EQ(loaded->Segment().Turn, segment.Turn);

    // Read twice, the flight is in its first order again, and so is the text.
    std::string second = WriteCamera();
    ASSERT_NO_FATAL_FAILURE(ReadCamera(second));
    EXPECT_EQ(WriteCamera(), first);
}

TEST_F(SavedWorldTest, ACameraAtRestHasNoFlight) {
    Camera& camera = *FindCamera();
    DeleteCameraPath();
    camera.Remembered = {};
    camera.DisableAutoSlicing = false;
    std::string text = WriteCamera();
    EXPECT_NE(text.find("AutoMovement  0"), std::string::npos);
    EXPECT_EQ(text.find("AutomaticPos"), std::string::npos);
    EXPECT_EQ(text.find("DisableAutoSlicing"), std::string::npos);
    StartCameraFlight({20, 5, 20}, {-0.5f, 0, 0}, {20, 0, 25});
    camera.DisableAutoSlicing = true;
    ASSERT_NO_FATAL_FAILURE(ReadCamera(text));
    EXPECT_FALSE(CameraPathRunning());
    EXPECT_FALSE(camera.DisableAutoSlicing);
    EXPECT_EQ(WriteCamera(), text);
}

TEST_F(SavedWorldTest, ADamagedFlightFailsTheLoad) {
    StartCameraFlight({60, 3, 40}, {-0.5f, 0.5f, 0}, {62, 0, 44});
    std::string text = WriteCamera();
    for (auto [what, with] :
         {std::pair<std::string, std::string>{"Pointsnumber  ", "Pointsnumber  99999 "},
          {"LinkTo  ", "LinkTo  nan nan "},
          {"IsATurn", "IsNoTurn"}}) {
        std::string damaged = text;
        damaged.replace(damaged.find(what), what.size(), with);
        ResetCamera();
        TextReader in = TextReader::OverMemory(damaged, "camera");
        SaveReadContext load(in, "camera");
        ReadCameraMovementBlock(load);
        EXPECT_TRUE(load.Failed()) << with;
    }
}

}  // namespace
}  // namespace w9
