// Recording in the village: "rec start" and "rec stop" keep a record under the next numbered
// name, a package with the start save, the events from the start marker on and the
// description, which names the village; a second record takes the next number.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/package.h"
#include "menus/console_window.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

class RecordingInTheVillage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        console = FindConsole();
        ASSERT_NE(console, nullptr);
    }
    void TearDown() override { Recorder().Stop(false); }

    const std::string& LastPrinted() const { return console->Output().Lines().back().Source; }

    GameHarness game{BakedGameOptions()};
    Console* console = nullptr;
};

TEST_F(RecordingInTheVillage, RecTwiceKeepsNumberedRecords) {
    console->Execute("rec");
    EXPECT_EQ(LastPrinted(), "Current recorder status - None/Stopped");
    console->Execute("rec stop");
    EXPECT_EQ(LastPrinted(), "Recording was not started.");

    for (std::string expected : {"000001", "000002"}) {
        SCOPED_TRACE(expected);
        console->Execute("rec start");
        EXPECT_EQ(LastPrinted(), "Recording started - " + expected);
        EXPECT_TRUE(IsRecording());
        console->Execute("rec start");
        EXPECT_EQ(LastPrinted(), "Gameplay recorder is already in use.");
        game.RunFrames(30);
        if (PauseState* pause = FindPause()) {
            pause->SetPause(true);
            pause->SetPause(false);
        }
        console->Execute("rec stop");
        EXPECT_EQ(LastPrinted(), "Recording stopped.");
        EXPECT_FALSE(IsRecording());

        fs::path file = game.Folder() / "Saves" / "GamePlay" / (expected + ".rsv");
        ASSERT_TRUE(fs::exists(file));
        Package package(file);
        ASSERT_TRUE(package.IsOpen());
        std::string base = "Saves\\GamePlay\\" + expected;
        EXPECT_TRUE(package.HasEntry(base + ".nsv"));
        std::optional<std::vector<std::uint8_t>> events = package.ReadEntry(base + ".evt");
        ASSERT_TRUE(events);
        EventFileResult read = ReadEventFile(*events, base + ".evt");
        ASSERT_FALSE(read.Error) << read.Error->Text();
        ASSERT_GE(read.Events.size(), 3u);
        EXPECT_EQ(read.Events.front().Type(), RecordedEventType::StartMarker);
        float length = 0.0f;
        for (const RecordedEvent& event : read.Events) length += event.Delay;
        EXPECT_GT(length, 0.0f);
        std::optional<std::vector<std::uint8_t>> description = package.ReadEntry(base + ".dsc");
        ASSERT_TRUE(description);
        std::string text(description->begin(), description->end());
        // A numbered record is listed by the sector it was made in.
        EXPECT_NE(text.find("\"Ashgrove [0.0"), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(game.Folder() / "Saves" / "__temp__.nsv"));
    }
    console->Execute("rec start ../outside");
    EXPECT_EQ(LastPrinted(), "Recording started - 000003");
}

TEST(RecordTexts, TheTitleCarriesMinutesAndSecondsAndNamesArePlain) {
    EXPECT_EQ(RecordTitle("Fight", 90.5f), "Fight [1.30]");
    EXPECT_EQ(RecordTitle("Fight", 0.0f), "Fight [0.00]");
    for (std::string_view bad : {"", "..", "a/b", "a\\b", "c:x"})
        EXPECT_FALSE(IsPlainRecordName(bad));
    EXPECT_TRUE(IsPlainRecordName("village fight"));
}

}  // namespace
}  // namespace w9
