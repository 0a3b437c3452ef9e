#include <gtest/gtest.h>

#include "app/screen_switch.h"
#include "gui/gui_window.h"
#include "support/baked_game.h"
#include "support/harness.h"

namespace w9 {
namespace {

// The whole life of the game on the starter data: start at the main menu, switch screens, lose
// and regain the device, close the window; no error reaches the log.
TEST(StarterData, TheGameLivesFromStartToCloseWithoutAnError) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    options.WithoutPictures = false;
    GameHarness game(options);
    ASSERT_TRUE(game.Start()) << "exit code " << game.ExitCode();
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    EXPECT_EQ(FindGameMode()->Run(), RunState::Frozen);
    ASSERT_NE(CurrentScreen(), nullptr);
    game.RunFrames(5);

    // A greyed button looks greyed: it has a picture of its own for that.
    auto greyedLookGreyed = [](const GuiWindow& screen) {
        for (std::size_t i = 0; i < screen.Children.Size(); ++i) {
            const GuiControl& control = *screen.Children.At(i);
            if (!control.Greyed) continue;
            EXPECT_NE(control.Picture.Disabled, nullptr)
                << "control " << i << " of " << screen.Id();
            EXPECT_NE(control.Picture.Disabled, control.Picture.Normal) << "control " << i;
        }
    };
    greyedLookGreyed(*CurrentScreen());
    EXPECT_TRUE(SwitchScreen(ScreenId::NewGame));
    game.RunFrames(2);
    greyedLookGreyed(*CurrentScreen());
    EXPECT_TRUE(SwitchScreen(ScreenId::MainMenu));
    game.RunFrames(2);
    EXPECT_EQ(CurrentScreen()->Id(), static_cast<int>(ScreenId::MainMenu));

    game.App().Device().SimulateLoss();
    std::int64_t before = game.App().FrameSteps();
    game.RunFrames(2);
    EXPECT_EQ(game.App().FrameSteps(), before + 2);

    game.CloseWindow();
    EXPECT_TRUE(game.RunUntilEnd());
    EXPECT_EQ(game.ExitCode(), ExitCode::Normal);
    EXPECT_TRUE(game.Dialogs().Asked.empty());
}

}  // namespace
}  // namespace w9
