// The automatic pause of the tactical frame runs in the single-player game too: a campaign's level
// counts as a level being played. Its camera rule decides whether it stops the game.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/application.h"
#include "control/camera/auto_camera.h"
#include "core/math/random.h"
#include "core/math/vector.h"
#include "monster/monster.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

TEST(AutomaticPauseTest, TheRuleThatPausesStopsTheCampaignAndTheShippedOneDoesNot) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    PauseState& pause = *FindPause();
    pause.SwitchAllOff();
    game.RunFrames(3);
    EXPECT_FALSE(pause.Pause()) << "the shipped rules leave the game running";

    // The rule of the members able to act, with its pause word, while the militia are about.
    std::ofstream(game.Folder() / "autocamera.cfg") << "OutOfActions Pause DrawShortcut\nEND\n";
    LoadAutoCameraRules();
    game.RunFrames(3);
    EXPECT_TRUE(pause.Pause());
}

// A pause stops the game's time and with it the game's chances: however long the player looks, the
// fight goes on with the numbers it would have drawn without the pause.
TEST(AutomaticPauseTest, APausedGameDrawsNoneOfItsNumbers) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    PauseState& pause = *FindPause();
    pause.SwitchAllOff();
    pause.RequestPause(true);
    game.RunFrames(1);
    ASSERT_TRUE(pause.IsPaused());
    const std::uint32_t before = GameRandom().State();
    game.RunFrames(600);  // ten seconds of looking
    EXPECT_TRUE(pause.IsPaused());
    EXPECT_EQ(GameRandom().State(), before);
}

// A hard pause that falls due begins with the next frame, so a pause that the player lifts at once
// takes no step from the world: the game goes on as it would have without it.
TEST(AutomaticPauseTest, APauseLiftedAtOnceLeavesTheGameAsItWouldHaveBeen) {
    struct Outcome {
        std::uint32_t Random = 0;
        std::vector<Vector3> Enemies;
    };
    auto play = [](bool pause) {
        HarnessOptions options = BakedGameOptions();
        options.Seed = 5;
        GameHarness game{options};
        Outcome outcome;
        EXPECT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        PlayUnpaused(game, 60);
        if (pause) FindPause()->ScheduleHardPause(0.05f);
        PlayUnpaused(game, 240);
        outcome.Random = GameRandom().State();
        for (const Monster* enemy : LivingEnemiesOfPlayer())
            outcome.Enemies.push_back(enemy->Position());
        return outcome;
    };
    Outcome plain = play(false);
    Outcome paused = play(true);
    EXPECT_EQ(paused.Random, plain.Random);
    EXPECT_EQ(paused.Enemies, plain.Enemies);
}

}  // namespace
}  // namespace w9
