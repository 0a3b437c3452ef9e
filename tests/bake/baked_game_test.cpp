#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "model/actor/actor_type.h"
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

// The woman mercenary's figure plays the women's animation set, and that makes her a woman.
TEST(BakedGame, TheWomanMercenaryIsAWomanAndTheMercenaryIsNot) {
    Installed<GameFolder> folder(BakedStarterData());
    std::shared_ptr<ActorType> woman = GetActorType("ACTORS\\MONSTERS\\MERCF");
    ASSERT_TRUE(woman);
    EXPECT_TRUE(woman->Woman);
    EXPECT_NE(woman->DefaultClip, nullptr);  // the clips came with the set
    std::shared_ptr<ActorType> man = GetActorType("ACTORS\\MONSTERS\\MERC");
    ASSERT_TRUE(man);
    EXPECT_FALSE(man->Woman);
}

}  // namespace
}  // namespace w9
