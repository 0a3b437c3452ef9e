// State that a save forgets shows when the game is saved, loaded and saved again: at three moments
// (on the tutorial's range, in the village fight with rounds in the air, and on the strategic map
// with no level) the save of the loaded game is the save it was loaded from. Lists that a load
// reverses come back in their order after two loads, so the text is compared after two.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/application.h"
#include "level/level_frame.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "save/game/save_package.h"
#include "save/game_entry.h"
#include "save/load_fixups.h"
#include "scene/effects/effect_world.h"
#include "support/harness.h"
#include "support/save_texts.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class SaveRoundTripTest : public testing::Test {
protected:
    std::string SavedText(const std::string& name) {
        EXPECT_TRUE(SaveGame(name, SaveKind::Player)) << name;
        std::optional<SaveContents> save = ReadSavePackage("Saves\\" + name + ".nsv");
        EXPECT_TRUE(save) << name;
        return save ? WithoutCounts(save->Main) : std::string();
    }

    void Load(const std::string& name) {
        ASSERT_TRUE(game.App().PostLoadGame(name + ".nsv"));
        game.RunFrames(1);
        ASSERT_TRUE(game.App().GameInProgress()) << name << " did not load";
    }

    // Saves, loads and saves twice; the third text is the first. A loaded game starts
    // hard-paused, so the first save is made so too; and the owners that the world description
    // gives its sectors wait for the first load of a game, when every strategic side exists: here
    // they are given at once.
    void ExpectSameAfterTwoLoads(bool levelLoaded) {
        FindPause()->SetHardPause(true);
        ResolveLoadFixups(false);
        std::string first = SavedText("First");
        ASSERT_FALSE(first.empty());
        ASSERT_NO_FATAL_FAILURE(Load("First"));
        EXPECT_EQ(IsLevelLoaded(), levelLoaded);
        ASSERT_FALSE(SavedText("Second").empty());
        ASSERT_NO_FATAL_FAILURE(Load("Second"));
        std::string third = SavedText("Third");
        ExpectSameSave(first, third);
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(SaveRoundTripTest, OnTheTutorialsRange) {
    ASSERT_TRUE(game.Start());
    StandInForTheHud();
    game.RunFrames(1);
    FindGameMode()->SetType(GameType::Tutorial);
    game.App().PostNewGame();
    game.RunFrames(2);
    ASSERT_TRUE(IsLevelLoaded());
    PlayUnpaused(game, 30);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAfterTwoLoads(true));
    EXPECT_EQ(FindGameMode()->Type(), GameType::Tutorial);
}

TEST_F(SaveRoundTripTest, InTheVillageFightWithRoundsInTheAir) {
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    SetEnemyKillCountdown(0);
    ASSERT_NO_FATAL_FAILURE(WaitForTheFirstRounds(game));
    ASSERT_NO_FATAL_FAILURE(ExpectSameAfterTwoLoads(true));
}

TEST_F(SaveRoundTripTest, OnTheStrategicMap) {
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    game.App().PostLeaveLevel();
    game.RunFrames(2);
    ASSERT_FALSE(IsLevelLoaded());
    ASSERT_TRUE(game.App().GameInProgress());
    ASSERT_NO_FATAL_FAILURE(ExpectSameAfterTwoLoads(false));
}

}  // namespace
}  // namespace w9
