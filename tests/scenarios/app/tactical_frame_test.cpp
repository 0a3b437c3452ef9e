#include "app/application.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace w9 {
namespace {

class TacticalFrameTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start());
        for (ScreenId id : {ScreenId::MainHud, ScreenId::StrategicMap, ScreenId::MainMenu}) {
            game.App().Screens().Register(
                id, {[id] { return std::make_unique<GuiWindow>(static_cast<int>(id)); }, {}});
        }
        SwitchScreen(ScreenId::MainHud);
    }

    float GameFrameTime() { return FindGameTimer()->GameFrameTime(); }

    GameHarness game;
};

TEST_F(TacticalFrameTest, GameTimeRunsInTheHudAndStopsInMenusAndPauses) {
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(GameFrameTime(), 1.0f / 60.0f);
    FindPause()->RequestPause(true);
    game.RunFrames(1);
    EXPECT_EQ(GameFrameTime(), 0);
    FindPause()->RequestPause(false);
    SwitchScreen(ScreenId::MainMenu);
    game.RunFrames(1);
    EXPECT_EQ(GameFrameTime(), 0);
}

TEST_F(TacticalFrameTest, AScheduledHardPauseComesAfterItsGameTime) {
    FindPause()->ScheduleHardPause(0.04f);
    game.RunFrames(2);  // 0.033 s of game time
    EXPECT_FALSE(FindPause()->HardPause());
    game.RunFrames(1);
    EXPECT_TRUE(FindPause()->HardPause());
    game.RunFrames(1);
    EXPECT_EQ(GameFrameTime(), 0);
}

TEST_F(TacticalFrameTest, TheFirstLevelEntryOfAFrameWinsAndLoaderMarkersStay) {
    CommandQueue& queue = game.App().Commands();
    game.App().PostEnterLevel(3, 1);
    queue.Post(CommandType::LoaderMarker);
    game.App().PostEnterLevel(5, 1);
    queue.Post(CommandType::SwitchScreen).Payload = ScreenId::StrategicMap;
    game.RunFrames(1);
    ASSERT_EQ(queue.Commands().size(), 1u);
    EXPECT_EQ(queue.Commands().front().Type, CommandType::LoaderMarker);
    // This folder has no world: the sector entered is none, and the game goes back to the menu
    // rather than to the map queued behind the entry.
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    EXPECT_FALSE(game.App().IsLoading());

    // A new game frees everything queued behind it, markers too.
    SwitchScreen(ScreenId::MainHud);
    game.App().PostNewGame();
    queue.Post(CommandType::SwitchScreen).Payload = ScreenId::StrategicMap;
    game.RunFrames(1);
    EXPECT_TRUE(queue.Empty());
    // The new game goes back to the menu too; the switch queued behind it never happens.
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
}

TEST_F(TacticalFrameTest, TheStrategicMapRunsOnGameTimeWithItsOwnFrames) {
    SwitchScreen(ScreenId::StrategicMap);
    EXPECT_EQ(FindGameMode()->Run(), RunState::Strategic);
    std::int64_t before = FindGameTimer()->FrameCounter();
    game.RunFrames(2);
    EXPECT_EQ(FindGameTimer()->FrameCounter(), before + 2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::StrategicMap);
    EXPECT_FLOAT_EQ(GameFrameTime(), 1.0f / 60.0f);
}

}  // namespace
}  // namespace w9
