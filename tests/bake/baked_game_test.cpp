#include <gtest/gtest.h>

#include "support/baked_game.h"
#include "support/harness.h"

namespace w9 {
namespace {

// The game starts on the starter data and runs without an error line in its log: nothing it
// asks for at start-up is missing or unreadable.
TEST(BakedGame, StartsAndRunsWithoutErrors) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    GameHarness game(options);
    ASSERT_TRUE(game.Start()) << "exit code " << game.ExitCode();
    game.RunFrames(30);
    EXPECT_TRUE(game.App().Running());
    EXPECT_TRUE(game.Dialogs().Asked.empty());  // no missing file was reported
}

}  // namespace
}  // namespace w9
