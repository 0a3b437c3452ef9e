// The replay strip: the speed bar's scale, the labels it writes, which controls the recorder's
// state leaves usable, the keys that hide the strip or show every character, and the timeline,
// which seeks only forward of the playback.
#include <gtest/gtest.h>

#include "control/hud/replay_panel.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

TEST(ReplaySpeed, TheBarsMiddleIsTheRecordedSpeedAndItsEndsATwentiethAndTwice) {
    struct Case {
        float Position, Speed;
    };
    for (Case c :
         {Case{0, 0.05f}, Case{0.25f, 0.2875f}, Case{0.5f, 1}, Case{0.75f, 1.5f}, Case{1, 2}}) {
        SCOPED_TRACE(c.Position);
        EXPECT_NEAR(ReplaySpeedAt(c.Position), c.Speed, 1e-5f);
        EXPECT_NEAR(ReplayBarPositionOf(c.Speed), c.Position, 1e-4f);
    }
    EXPECT_EQ(ReplaySpeedAt(0.5f), 1.0f);
}

TEST(ReplayLabels, SpeedTimeAndShareAreWrittenAsTheStripShowsThem) {
    EXPECT_EQ(ReplaySpeedLabel(1), "1,0X");
    EXPECT_EQ(ReplaySpeedLabel(0.57f), "0,6X");
    EXPECT_EQ(ReplaySpeedLabel(2), "2,0X");
    EXPECT_EQ(ReplayTimeLabel(61, 125), "01:01/02:05");
    EXPECT_EQ(ReplayPercent(61, 125), 49);
    EXPECT_EQ(ReplayPercent(3, 0), 0) << "a record without length";
}

class ReplayPanelTest : public testing::Test {
protected:
    void SetUp() override {
        m_Context->ScreenWidth = 800;
        m_Context->ScreenHeight = 600;
    }
    void TearDown() override { Recorder().Stop(false); }

    void PointAt(int x, int y) {
        m_Context->PointerX = x;
        m_Context->PointerY = y;
    }

    Installed<GuiContext> m_Context;
};

TEST_F(ReplayPanelTest, AnIdlePanelOffersOnlyPlayAndMarksStop) {
    ReplayPanel panel;
    panel.UpdateControls();
    EXPECT_FALSE(panel.PlayButton().Disabled);
    EXPECT_TRUE(panel.StopButton().Disabled);
    EXPECT_TRUE(panel.PauseButton().Disabled);
    EXPECT_TRUE(panel.SpeedBar().Hidden);
    EXPECT_EQ(panel.Highlighted(), &panel.StopButton());
    EXPECT_FALSE(panel.HoverMarkOn());
}

TEST_F(ReplayPanelTest, APausedPlaybackShowsTheSpeedAndSeeksOnlyAheadOfItself) {
    GameplayRecorder& recorder = Recorder();
    recorder.SetAutoplay(false);
    std::vector<RecordedEvent> events(2);
    events[0] = {100, PackStartMarker()};
    events[1] = {0, PackStartMarker()};
    recorder.BeginPlayback(std::move(events), {});
    ASSERT_EQ(recorder.State(), RecorderState::Paused);
    ReplayPanel panel;
    panel.UpdateControls();
    EXPECT_FALSE(panel.PlayButton().Disabled);
    EXPECT_TRUE(panel.PauseButton().Disabled);
    EXPECT_FALSE(panel.StopButton().Disabled);
    EXPECT_FALSE(panel.SpeedBar().Hidden);
    EXPECT_EQ(panel.Highlighted(), &panel.PauseButton());
    EXPECT_FLOAT_EQ(panel.SpeedBar().Position, 0.5f);

    const GuiControl& line = panel.Timeline();
    int y = line.Y + line.Height / 2;
    // At the start every point of the line lies ahead: a quarter along is a quarter of the length.
    PointAt(line.X + line.Width / 4, y);
    panel.UpdateControls();
    ASSERT_TRUE(panel.HoverMarkOn());
    EXPECT_NEAR(panel.HoverTime(), 25, 0.5f);
    PointAt(line.X - 2, y);
    panel.UpdateControls();
    EXPECT_FALSE(panel.HoverMarkOn()) << "off the line";

    recorder.Play();
    panel.UpdateControls();
    EXPECT_EQ(panel.Highlighted(), &panel.PlayButton());
    EXPECT_FALSE(panel.PauseButton().Disabled);
}

TEST_F(ReplayPanelTest, MultiplyHidesTheStripAndShowAllWaitsForALoadedRecord) {
    Recorder().Free();
    ReplayPanel panel;
    panel.SetHidden(false);  // as it shows when it becomes the screen
    EXPECT_TRUE(panel.ShowAllButton().Disabled) << "no record is loaded";
    EXPECT_TRUE(panel.OnKey(VirtualKey::Multiply));
    EXPECT_TRUE(panel.Hidden());
    EXPECT_EQ(panel.HitTest(panel.PlayButton().X + 2, panel.PlayButton().Y + 2, false, true),
              &panel.Background());
    EXPECT_TRUE(panel.OnKey(VirtualKey::Multiply));
    EXPECT_FALSE(panel.Hidden());

    EXPECT_TRUE(panel.OnKey('R'));
    EXPECT_TRUE(Recorder().Autoplay()) << "R loops the playback";
    EXPECT_TRUE(panel.OnKey('R'));
    EXPECT_FALSE(Recorder().Autoplay());
}

}  // namespace
}  // namespace w9
