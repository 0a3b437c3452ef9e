// The camera in a save: its pose, move direction, the pose to fly back to and the slicing switch
// come back and are saved again to the same text; a damaged block fails the load.
#include <gtest/gtest.h>

#include <string>

#include "control/camera/camera_rig.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "save/game/save_blocks.h"
#include "save/records/camera_records.h"

namespace w9 {
namespace {

class CameraBlockTest : public ::testing::Test {
protected:
    std::string Write() {
        TextStream out = TextStream::Deferred();
        WriteCameraBlock(out);
        return std::string(out.Text());
    }
    // False when the load failed.
    bool Read(const std::string& text) {
        TextReader in = TextReader::OverMemory(text, "Saves\\Test.nsv");
        SaveReadContext load(in, "Saves\\Test.nsv");
        ReadCameraBlock(load);
        return !load.Failed();
    }

    Installed<CameraRig> m_Rig;
    Camera& m_Camera = m_Rig->View;
};

TEST_F(CameraBlockTest, TheCameraComesBackAndIsSavedAgainToTheSameText) {
    m_Camera.SetPosition({12, 9.5f, -30}, false);
    m_Camera.SetAngles({-0.5f, 2.25f, 0});
    m_Camera.SetMoveDirection({0, 0, 1});
    m_Camera.Remembered = {true, {4, 8, 15}, {-0.25f, 1, 0}, true, {1, 2, 3}, {-0.75f, 0.5f, 0}};
    m_Camera.DisableAutoSlicing = true;
    const std::string text = Write();

    m_Camera.Reset();
    m_Camera.Remembered = {};
    m_Camera.DisableAutoSlicing = false;
    ASSERT_TRUE(Read(text));
    EXPECT_FLOAT_EQ(m_Camera.Position().Z, -30);
    EXPECT_FLOAT_EQ(m_Camera.Angles().Yaw, 2.25f);
    EXPECT_FLOAT_EQ(m_Camera.MoveDirection().Z, 1);
    EXPECT_TRUE(m_Camera.Remembered.Valid);
    EXPECT_FLOAT_EQ(m_Camera.Remembered.AutomaticPosition.Y, 2);
    EXPECT_TRUE(m_Camera.DisableAutoSlicing);
    EXPECT_EQ(Write(), text);

    // A save without the block leaves the camera as it is.
    EXPECT_TRUE(Read("GameStats"));
    EXPECT_FLOAT_EQ(m_Camera.Position().Z, -30);
}

TEST_F(CameraBlockTest, ADamagedBlockFailsTheLoad) {
    m_Camera.Remembered = {true, {4, 8, 15}, {}, true, {1, 2, 3}, {}};
    const std::string good = Write();
    for (auto [from, to] : {std::pair{"Angles", "Angels"}, std::pair{"Pos  0 ", "Pos  nan "},
                            std::pair{"AutomaticPos  1", "AutomaticPos  inf"}}) {
        SCOPED_TRACE(to);
        std::string text = good;
        std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string_view(from).size(), to);
        EXPECT_FALSE(Read(text));
    }
}

}  // namespace
}  // namespace w9
