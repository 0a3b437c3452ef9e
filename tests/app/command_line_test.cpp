// The program's command line names the game folder and the base folder, and refuses anything
// else with a sentence.
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <vector>

namespace w9 {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, NamesTheFoldersAndTakesRelativeOnesFromTheWorkingFolder) {
    std::string error;
    std::optional<StartOptions> none = ParseCommandLine({}, error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->GameFolder.empty());
    EXPECT_TRUE(none->BaseFolder.empty());

    std::vector<std::string_view> args = {"--base-folder", "/data/w9", "--game-folder", "mine"};
    std::optional<StartOptions> both = ParseCommandLine(args, error);
    ASSERT_TRUE(both) << error;
    EXPECT_EQ(both->BaseFolder, fs::path("/data/w9"));
    EXPECT_EQ(both->GameFolder, fs::current_path() / "mine");
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string_view> Args;
        std::string_view Error;
    };
    const Case cases[] = {
        {{"-w"}, "unknown argument \"-w\""},
        {{"--game-folder"}, "--game-folder needs a folder"},
        {{"--base-folder", ""}, "--base-folder needs a folder"},
        {{"--game-folder", "a", "--game-folder", "b"}, "--game-folder is given twice"},
        {{"game"}, "unknown argument \"game\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.Args, error));
        EXPECT_EQ(error, c.Error);
    }
}

}  // namespace
}  // namespace w9
