#include "app/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/harness.h"

namespace w9 {
namespace {

HarnessOptions Expecting(std::string error, bool withSettings = true) {
    HarnessOptions options;
    options.WithSettings = withSettings;
    options.ExpectedErrors = {std::move(error)};
    return options;
}

bool MentionsAll(const std::vector<std::string>& lines, std::initializer_list<std::string> parts) {
    for (const std::string& line : lines) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(StartUp, AMissingSettingsFileSaysWhereItWasLookedFor) {
    GameHarness game(Expecting("Config.w9c", false));
    EXPECT_FALSE(game.Start());
    EXPECT_EQ(game.ExitCode(), ExitCode::MissingData);
    EXPECT_TRUE(MentionsAll(game.ErrorLines(), {"Config.w9c", game.Folder().string()}));
}

TEST(StartUp, AMissingRequiredItemEndsTheStartWhenThePlayerDoesNotGoOn) {
    struct Case {
        const char* Remove;
        const char* Named;
    };
    for (Case c : {Case{"INI/Items/WeaponInfo", "INI\\Items\\WeaponInfo"},
                   Case{"Saves/HallOfFame", "Saves\\HallOfFame"}, Case{"Fonts.w9i", "Fonts"}}) {
        GameHarness game(Expecting("is missing"));
        std::filesystem::remove_all(game.Folder() / c.Remove);
        EXPECT_FALSE(game.Start()) << c.Remove;
        EXPECT_EQ(game.ExitCode(), ExitCode::MissingData);
        EXPECT_TRUE(MentionsAll(game.ErrorLines(), {c.Named, game.Folder().string()})) << c.Remove;
    }
}

TEST(StartUp, AMissingGameFolderIsNamed) {
    std::filesystem::path nowhere = TestFolder("StartUp.nowhere") / "absent";
    StartOptions options;
    options.GameFolder = nowhere;
    options.Device = gfx::BackendKind::Silent;
    GameSession session(options);
    EXPECT_FALSE(session.Start());
    EXPECT_EQ(session.ExitCode(), ExitCode::MissingData);
}

TEST(StartUp, LeftoversOfAnEarlierRunAreDeleted) {
    GameHarness game;
    std::ofstream(game.Folder() / "Saves" / "__temp_149574382__.sav") << "old";
    std::ofstream(game.Folder() / "Log.txt") << "old";
    std::ofstream(game.Folder() / "Saves" / "Kept.nsv") << "a save";
    ASSERT_TRUE(game.Start());
    EXPECT_FALSE(std::filesystem::exists(game.Folder() / "Saves" / "__temp_149574382__.sav"));
    EXPECT_FALSE(std::filesystem::exists(game.Folder() / "Log.txt"));
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / "Saves" / "Kept.nsv"));
}

TEST(StartUp, TheUnpackersListDeletesOnlyInsideTheGameFolder) {
    std::filesystem::path outside = TestFolder("StartUp.outside") / "precious.txt";
    std::ofstream(outside) << "keep";
    GameHarness game;
    std::ofstream(game.Folder() / "half.dat") << "x";
    std::ofstream(game.Folder() / "Saves" / "other.dat") << "x";
    std::ofstream(game.Folder() / "ResUnpackFiles")
        << "half.dat\r\n"
        << outside.string() << "\n../precious.txt\nSaves\\other.dat";
    ASSERT_TRUE(game.Start());
    EXPECT_FALSE(std::filesystem::exists(game.Folder() / "half.dat"));
    EXPECT_FALSE(std::filesystem::exists(game.Folder() / "Saves" / "other.dat"));
    EXPECT_FALSE(std::filesystem::exists(game.Folder() / "ResUnpackFiles"));
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST(StartUp, ClosingTheWindowEndsTheGameNormally) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    EXPECT_EQ(game.App().FrameSteps(), 3);
    game.CloseWindow();
    EXPECT_TRUE(game.RunUntilEnd());
    EXPECT_EQ(game.ExitCode(), ExitCode::Normal);
}

}  // namespace
}  // namespace w9
