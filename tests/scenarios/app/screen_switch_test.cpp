#include "app/screen_switch.h"

#include <gtest/gtest.h>

#include "gui/message_box.h"
#include "support/harness.h"

namespace w9 {
namespace {

// A screen that counts how often it is drawn and tells when it is deleted.
class CountingScreen : public GuiWindow {
public:
    CountingScreen(ScreenId id, int& alive) : GuiWindow(static_cast<int>(id)), m_Alive(alive) {
        ++m_Alive;
    }
    ~CountingScreen() override { --m_Alive; }
    void Draw(float) override { ++Draws; }

    int Draws = 0;

private:
    int& m_Alive;
};

class ScreenSwitchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.Start()); }

    void Offer(ScreenId id) {
        game.App().Screens().Register(
            id, {[this, id] { return std::make_unique<CountingScreen>(id, alive); },
                 [this](GuiWindow&, ScreenId previous) { openedFrom = previous; }});
    }

    GameHarness game;
    int alive = 0;
    ScreenId openedFrom = ScreenId::MessageBox;
};

TEST_F(ScreenSwitchTest, AScreenNotInTheGameIsRefusedAndTheOldOneStays) {
    game.App().Screens().Register(ScreenId::Credits, {});
    Offer(ScreenId::HallOfFame);
    ASSERT_TRUE(SwitchScreen(ScreenId::HallOfFame));
    GuiWindow* menu = CurrentScreen();
    EXPECT_FALSE(SwitchScreen(ScreenId::Credits));
    EXPECT_EQ(CurrentScreen(), menu);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::HallOfFame);
    EXPECT_EQ(FindGameMode()->Run(), RunState::Frozen);
}

TEST_F(ScreenSwitchTest, SwitchingSetsTheModeAndRetiresTheOldScreenForOneFrame) {
    Offer(ScreenId::HallOfFame);
    Offer(ScreenId::Credits);
    Offer(ScreenId::StrategicMap);
    SwitchScreen(ScreenId::HallOfFame);
    game.RunFrames(2);
    auto* menu = static_cast<CountingScreen*>(CurrentScreen());
    EXPECT_EQ(menu->Draws, 2);

    // Two switches in one frame: the second deletes the first retired screen.
    SwitchScreen(ScreenId::Credits);
    SwitchScreen(ScreenId::StrategicMap);
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(openedFrom, ScreenId::Credits);
    EXPECT_EQ(FindGameMode()->Run(), RunState::Strategic);
    EXPECT_EQ(FindGameMode()->LastRunningScreen(), ScreenId::StrategicMap);
    game.RunFrames(1);
    EXPECT_EQ(alive, 1);

    // The current screen again changes nothing.
    GuiWindow* map = CurrentScreen();
    EXPECT_TRUE(SwitchScreen(ScreenId::StrategicMap));
    EXPECT_EQ(CurrentScreen(), map);
}

TEST_F(ScreenSwitchTest, AQueuedSwitchHappensAtTheEndOfTheFrame) {
    Offer(ScreenId::HallOfFame);
    Offer(ScreenId::Credits);
    SwitchScreen(ScreenId::HallOfFame);
    game.App().Commands().Post(CommandType::LoaderMarker);
    game.App().Commands().Post(CommandType::SwitchScreen).Payload = ScreenId::Credits;
    game.RunFrames(1);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::Credits);
    // The loader's marker waits for the next level entry.
    ASSERT_EQ(game.App().Commands().Commands().size(), 1u);
    EXPECT_EQ(game.App().Commands().Current(), CommandType::None);
}

// A screen that asks for another screen while it is drawn under a modal box.
class AskingScreen : public GuiWindow {
public:
    AskingScreen() : GuiWindow(static_cast<int>(ScreenId::HallOfFame)) {}
    void Draw(float) override {
        if (IsModalLoopRunning()) SwitchScreen(ScreenId::Credits);
    }
};

TEST_F(ScreenSwitchTest, ASwitchDuringAModalBoxAnswersItAndWaitsForItsEnd) {
    game.App().Screens().Register(ScreenId::HallOfFame,
                                  {[] { return std::make_unique<AskingScreen>(); }, {}});
    Offer(ScreenId::Credits);
    SwitchScreen(ScreenId::HallOfFame);
    game.RunFrames(1);
    std::int64_t before = game.App().FrameSteps();
    EXPECT_EQ(ShowMessageBox("Go on?", BoxAnswer::Yes | BoxAnswer::No), BoxAnswer::Ok);
    EXPECT_GT(game.App().FrameSteps(), before);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::HallOfFame);
    EXPECT_FALSE(FindPause()->AutoPause());
    game.RunFrames(1);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::Credits);
}

}  // namespace
}  // namespace w9
