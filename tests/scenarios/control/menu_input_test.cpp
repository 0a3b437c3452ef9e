#include <gtest/gtest.h>

#include "app/application.h"
#include "control/controller/player_controller.h"
#include "gui/gui_window.h"
#include "support/baked_game.h"
#include "support/harness.h"

namespace w9 {
namespace {

GuiControl* FindControlWithPicture(GuiWindow& window, std::string_view part) {
    for (std::size_t i = 0; i < window.Children.Size(); ++i) {
        GuiControl* control = window.Children.At(i);
        if (control->Picture.Normal &&
            control->Picture.Normal->CacheKey.find(part) != std::string::npos) {
            return control;
        }
    }
    return nullptr;
}

// The menus are worked through the input controller: a click on a button of the main menu and a
// shortcut key both reach it, and the controller draws the pointer.
TEST(MenuInput, ClicksAndKeysOfTheMainMenuGoThroughTheController) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    options.WithoutPictures = false;
    GameHarness game(options);
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    PlayerController* controller = FindPlayerController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Mode(), ControllerMode::Interface);

    auto click = [&](std::string_view picture) {
        GuiControl* button = FindControlWithPicture(*CurrentScreen(), picture);
        ASSERT_NE(button, nullptr) << picture;
        game.Click(button->X + button->Width / 2, button->Y + button->Height / 2);
        game.RunFrames(2);
    };
    click("NEWGAMEBTN");
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::NewGame);
    EXPECT_EQ(controller->Mode(), ControllerMode::Interface);
    EXPECT_FALSE(controller->CursorHidden());
    EXPECT_NE(controller->CurrentCursor().Picture, nullptr);
    click("BACKBTN");
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);

    game.Press('N');
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::NewGame);
}

}  // namespace
}  // namespace w9
