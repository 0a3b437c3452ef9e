#include "app/application.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/bmp_file.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "level/level_frame.h"
#include "scene/effects/effect_world.h"
#include "strategy/level_squad_records.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

TEST(FrameStep, TheClockRunsOnceEveryFrameOnTheManualClock) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunFrames(5);
    ASSERT_NE(FindGameTimer(), nullptr);
    EXPECT_EQ(FindGameTimer()->FrameCounter(), 5);
    EXPECT_NEAR(FindGameTimer()->GlobalRealTime(), 5.0 / 60.0, 1e-6);
    // The menus freeze the world: no game time passes.
    EXPECT_EQ(FindGameTimer()->GlobalTime(), 0);
}

TEST(FrameStep, ALostDeviceDrawsNothingUntilItIsReset) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    game.App().Device().SimulateLoss();
    std::int64_t before = game.App().FrameSteps();
    // The first check finds the device lost; the next one resets it and the frame runs.
    game.App().RunLoopPass();
    EXPECT_EQ(game.App().FrameSteps(), before);
    game.RunFrames(1);
    EXPECT_EQ(game.App().FrameSteps(), before + 1);
    EXPECT_TRUE(game.App().Running());
}

// A change of the trees' alpha resets the device once, between frames, and the game goes on.
TEST(FrameStep, ChangingTheTreesAlphaResetsTheDeviceBeforeTheNextFrame) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    Config& config = Installed<Config>::Get();
    std::uint64_t resets = game.App().Device().Stats().Resets;
    config.SetOneBitAlphaTrees(config.OneBitAlphaTrees);  // no change
    game.RunFrames(1);
    EXPECT_EQ(game.App().Device().Stats().Resets, resets);
    std::int64_t before = game.App().FrameSteps();
    config.SetOneBitAlphaTrees(!config.OneBitAlphaTrees);
    game.RunFrames(2);
    EXPECT_EQ(game.App().Device().Stats().Resets, resets + 1);
    EXPECT_EQ(game.App().FrameSteps(), before + 2);
    EXPECT_TRUE(game.App().Running());
}

TEST(FrameStep, InputDuringALoadIsDroppedButClosingIsNot) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.App().Commands().Post(CommandType::NewGame);
    game.Press('A');
    game.CloseWindow();
    game.RunFrames(1);
    EXPECT_TRUE(game.Events().Empty());
    EXPECT_FALSE(game.App().Running());
}

TEST(FrameStep, LoadingASaveRefusesNamesOutsideTheSaves) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    std::ofstream(game.Folder() / "Saves" / "Mine.nsv") << "save";
    // Each refusal shows a box; closing the game ends its loop.
    game.CloseWindow();
    for (const char* name : {"abc", "../Mine.sav", "Sub\\Mine.sav", "Absent.sav"}) {
        EXPECT_FALSE(game.App().PostLoadGame(name)) << name;
    }
    EXPECT_EQ(FindGameMode()->Type(), GameType::MultiplayerMenus);
    EXPECT_TRUE(game.App().Commands().Empty());
    EXPECT_TRUE(game.App().PostLoadGame("Mine.sav"));
    EXPECT_EQ(FindGameMode()->Type(), GameType::Campaign);
    ASSERT_EQ(game.App().Commands().Commands().size(), 1u);
    EXPECT_EQ(std::get<std::string>(game.App().Commands().Commands().front().Payload),
              "Saves\\Mine.nsv");
}

TEST(FrameStep, ANewGameNumbersItsEffectsFromZeroAgain) {
    GameHarness game{BakedGameOptions()};
    std::ofstream(game.Folder() / "Config.w9c", std::ios::app) << "\nStartMainMenu  0\n";
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    ASSERT_TRUE(IsLevelLoaded());
    ASSERT_NE(CurrentEffectWorld(), nullptr);
    EXPECT_EQ(CurrentEffectWorld()->NextId(), 0);  // nobody has fired yet
    for (int shot = 0; shot < 3; ++shot) CurrentEffectWorld()->TakeNextId();
    FindGameMode()->SetType(GameType::Campaign);
    game.App().PostNewGame();
    game.RunFrames(3);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(CurrentEffectWorld()->NextId(), 0);
}

TEST(FrameStep, TheGlDeviceClearsTheMenusToBlack) {
    HarnessOptions options;
    options.Device = gfx::BackendKind::OpenGl;
    GameHarness game(options);
    ASSERT_TRUE(game.Start());
    // A screen that draws nothing of its own.
    game.App().Screens().Register(
        ScreenId::Credits,
        {[] { return std::make_unique<GuiWindow>(static_cast<int>(ScreenId::Credits)); }, {}});
    ASSERT_TRUE(SwitchScreen(ScreenId::Credits));
    game.RunFrames(2);
    EXPECT_EQ(game.App().FrameSteps(), 2);
    std::filesystem::path shot = game.Folder() / "shot.bmp";
    bool saved = game.SaveScreenshot(shot);
    ASSERT_TRUE(saved) << game.App().LastScreenshot().Width << " " << game.App().FrameSteps();
    const Screenshot& picture = game.App().LastScreenshot();
    ASSERT_EQ(picture.Width, 800);
    ASSERT_EQ(picture.Height, 600);
    EXPECT_EQ(picture.Pixels[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.Pixels[600 * 800 / 2 + 400] & 0xFFFFFF, 0u);
    EXPECT_EQ(std::filesystem::file_size(shot), 54u + 800u * 3u * 600u);
}

TEST(FrameStep, ARequestedScreenshotIsAThumbnail) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.App().RequestScreenshot();
    game.RunFrames(1);
    EXPECT_EQ(game.App().LastScreenshot().Width, 256);
    EXPECT_EQ(game.App().LastScreenshot().Height, 192);  // 600 x 256 / 800
    EXPECT_EQ(game.App().LastScreenshot().Pixels.size(), 256u * 192u);
}

TEST(FrameStep, AStrategicGroupKeepsOneRecordPerObjectInItsSector) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    ASSERT_NE(SquadRecords(), nullptr);
    LevelSquadRecords& records = *SquadRecords();
    records.SetCurrentSector(4);
    records.FindOrCreate(7, 100, 1);
    records.FindOrCreate(7, 100, 2);
    records.FindOrCreate(7, 200, 3);
    ASSERT_EQ(records.All().size(), 2u);
    // The newest record comes first.
    EXPECT_EQ(records.All()[0].Object, 200);
    EXPECT_EQ(records.All()[0].Members, std::vector<int>{3});
    EXPECT_EQ(records.All()[1].Members, (std::vector<int>{1, 2}));
    EXPECT_EQ(records.All()[1].Sector, 4);
}

TEST(FrameStep, AnErrorLineDuringPlayReachesTheHarness) {
    HarnessOptions options;
    options.ExpectedErrors = {"a test's own error"};
    GameHarness game(options);
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    LogLine(LogLevel::Serious, "a test's own error");
    ASSERT_FALSE(game.ErrorLines().empty());
    EXPECT_EQ(game.ErrorLines().back(), "a test's own error");
}

TEST(Bmp, RowsArePaddedToWholeWords) {
    // 1366 pixels of 3 bytes make 4098 bytes, padded to 4100.
    std::filesystem::path file = TestFolder("Bmp.padded") / "wide.bmp";
    std::vector<std::uint32_t> pixels(1366 * 2, 0xFF102030);
    pixels[1366] = 0xFFAABBCC;  // first pixel of the second (lower) row
    ASSERT_TRUE(WriteBmp(file, 1366, 2, pixels));
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 54u + 2u * 4100u);
    // Rows are stored bottom first, blue green red.
    EXPECT_EQ(bytes[54], 0xCC);
    EXPECT_EQ(bytes[55], 0xBB);
    EXPECT_EQ(bytes[56], 0xAA);
    EXPECT_EQ(bytes[54 + 4098], 0);
    EXPECT_EQ(bytes[54 + 4100], 0x30);
}

}  // namespace
}  // namespace w9
