// The automatic pause of the tactical frame runs in the single-player game too: a campaign's level
// counts as a level being played. Its camera rule decides whether it stops the game.
#include <gtest/gtest.h>

#include <fstream>

#include "app/application.h"
#include "control/camera/auto_camera.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

TEST(AutomaticPauseTest, TheRuleThatPausesStopsTheCampaignAndTheShippedOneDoesNot) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    PauseState& pause = game.App().Pause();
    pause.SwitchAllOff();
    game.RunFrames(3);
    EXPECT_FALSE(pause.Pause()) << "the shipped rules leave the game running";

    // The rule of the members able to act, with its pause word, while the militia are about.
    std::ofstream(game.Folder() / "autocamera.cfg") << "OutOfActions Pause DrawShortcut\nEND\n";
    LoadAutoCameraRules();
    game.RunFrames(3);
    EXPECT_TRUE(pause.Pause());
}

}  // namespace
}  // namespace w9
