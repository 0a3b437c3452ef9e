#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/files/text_reader.h"
#include "menus/character_creation.h"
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

// The civilian is the mercenary's figure without his vest and helmet, playing his clips.
TEST(BakedGame, TheCivilianIsTheMercenaryWithoutVestAndHelmet) {
    Installed<GameFolder> folder(BakedStarterData());
    std::shared_ptr<ActorType> civilian = GetActorType("ACTORS\\MONSTERS\\CIVILIAN");
    std::shared_ptr<ActorType> mercenary = GetActorType("ACTORS\\MONSTERS\\MERC");
    ASSERT_TRUE(civilian && mercenary);
    EXPECT_EQ(civilian->Parts.size() + 2, mercenary->Parts.size());
    EXPECT_NE(civilian->DefaultClip, nullptr);
    EXPECT_FALSE(civilian->Woman);
}

// Each hero choice stands in a figure of their own, and the women in one that plays the women's
// animation set.
TEST(BakedGame, EachCandidateHasAFigureOfTheirOwn) {
    Installed<GameFolder> folder(BakedStarterData());
    TextReader reader(GamePath("INI\\Test\\characters.ini"), true);
    std::set<std::string> figures;
    for (const CandidateRecord& candidate : ReadCandidates(reader)) {
        SCOPED_TRACE(candidate.Name);
        std::shared_ptr<ActorType> figure =
            GetActorType("ACTORS\\MONSTERS\\" + candidate.ActorFile);
        ASSERT_TRUE(figure);
        EXPECT_EQ(figure->Woman, candidate.Sex == 0);
        EXPECT_TRUE(figures.insert(candidate.ActorFile).second);
    }
    EXPECT_EQ(figures.size(), std::size_t(CandidateCount));
}

}  // namespace
}  // namespace w9
