// Saving the village campaign: the package and its description, the blocks in their key order,
// names that are refused, the ring of quick saves, and damaged copies of a real save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/application.h"
#include "control/inventory/item_panels.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "save/game/save_blocks.h"
#include "save/game/save_package.h"
#include "save/game_entry.h"
#include "support/damaged_files.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

class SaveGameTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(SaveGameTest, TheVillageIsSavedWithItsBlocksInTheirOrder) {
    ASSERT_TRUE(CanSaveNow());
    ASSERT_TRUE(SaveGame("Before the bridge", SaveKind::Player));
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / "Before the bridge.nsv"));
    std::optional<SaveContents> save = ReadSavePackage("Saves\\Before the bridge.nsv");
    ASSERT_TRUE(save);
    EXPECT_NE(save->Description.find("Save  \"Before the bridge\""), std::string::npos);
    EXPECT_NE(save->Description.find("Money  "), std::string::npos);
    EXPECT_FALSE(save->ScriptState.empty());

    // The keys that every save has, in the order of the format.
    std::size_t at = 0;
    for (std::string_view key : {"\nSTART  ",
                                 "\nVersion  \"1.13\"",
                                 "\nINIFilesCheckSum  ",
                                 "\nGameType  1",
                                 "\nGameComplexity  ",
                                 "\nGCType  ",
                                 "\nCurrentGameLevel  ",
                                 "\nCombatSquadID  ",
                                 "\nGameState  1",
                                 "\nHUDState  0",
                                 "\nPauser  ",
                                 "\nTimeManager  ",
                                 "\nTimeBeforeSwitchToPaused  ",
                                 "\nDoFlash  ",
                                 "WarStarted  ",
                                 "TeamSize  ",
                                 "\nW9Q  ",
                                 "\nConsoleInfo  ",
                                 "\nConsole_end  ",
                                 "\nAllMonsters  ",
                                 "\nGMList  ",
                                 "\nAllDeadMonsters  ",
                                 "\nSavedLevel  ",
                                 "\nNextGUMID  ",
                                 "\nNextOtherGUID  ",
                                 "\nGlobalSides  ",
                                 "\nEconomy  ",
                                 "\nEnd_Economy_Chapter  ",
                                 "\nGlobalWorld  ",
                                 "\nKeyPlacesStates  ",
                                 "\nGameStats  ",
                                 "\nMainCharDescr  ",
                                 "\nMainSelected  ",
                                 "\nOtherWorlds ",
                                 "\nSavedMonsters "}) {
        std::size_t found = save->Main.find(key, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << key;
        at = found + key.size();
    }
    EXPECT_EQ(SplitMainText(save->Main).Blocks.find("OtherWorlds"), std::string_view::npos);
}

TEST_F(SaveGameTest, NamesThatAreNoPlainFileNamesAreRefused) {
    auto files = [&] {
        std::error_code ignored;
        return std::distance(fs::recursive_directory_iterator(game.Folder(), ignored),
                             fs::recursive_directory_iterator());
    };
    auto before = files();
    for (const char* name : {"..\\Config", "a/b", ".hidden", "say \"hi\"", ""}) {
        EXPECT_FALSE(SaveGame(name, SaveKind::Player)) << name;
    }
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(fs::exists(game.Folder() / "Config.nsv"));
    EXPECT_FALSE(fs::exists(game.Folder() / "a"));
}

TEST_F(SaveGameTest, QuickSavesFillTheirRing) {
    ASSERT_TRUE(SaveGame("Quick save", SaveKind::Quick));
    ASSERT_TRUE(SaveGame("Quick save", SaveKind::Quick));
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / "FastSave1.nsv"));
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / "FastSave2.nsv"));
    EXPECT_TRUE(ReadSavePackage("Saves\\FastSave2.nsv"));
    EXPECT_FALSE(fs::exists(game.Folder() / "Saves" / "FastSave1.nsv.new"));
}

TEST_F(SaveGameTest, ASquadEnteringASectorLeavesAnAutoSaveThatLoads) {
    std::error_code ignored;
    for (int slot = 1; slot <= 3; ++slot)
        fs::remove(game.Folder() / "Saves" / ("AutoSave" + std::to_string(slot) + ".nsv"), ignored);
    ASSERT_NO_FATAL_FAILURE(EnterSectorByOrder(game, "Crossroads"));
    ASSERT_TRUE(fs::exists(game.Folder() / "Saves" / "AutoSave1.nsv"));
    std::optional<SaveContents> save = ReadSavePackage("Saves\\AutoSave1.nsv");
    ASSERT_TRUE(save);
    EXPECT_NE(save->Description.find("Save  \"Auto Crossroads\""), std::string::npos)
        << save->Description;

    const int crossroads = CurrentLevel()->SectorIndex();
    ASSERT_TRUE(game.App().PostLoadGame("AutoSave1.nsv"));
    PlayUnpaused(game, 30);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(CurrentLevel()->SectorIndex(), crossroads);
    EXPECT_FALSE(PlayerParty().empty());
    EXPECT_TRUE(game.ErrorLines().empty());
}

TEST_F(SaveGameTest, DamagedCopiesOfTheSaveAreRefusedOrRead) {
    ASSERT_TRUE(SaveGame("Damaged", SaveKind::Player));
    std::string good = Read(game.Folder() / "Saves" / "Damaged.nsv");
    test::DamageOptions options;
    options.MaxCuts = 150;
    options.FlippedCopies = 150;
    test::FeedDamagedCopies(
        good,
        [&](std::span<const std::uint8_t> bytes) {
            std::ofstream(game.Folder() / "Saves" / "Copy.nsv", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            // The copy's entries keep the name of the save it was made from.
            fs::rename(game.Folder() / "Saves" / "Copy.nsv",
                       game.Folder() / "Saves" / "Damaged.nsv");
            return CanOpenSave("Saves\\Damaged.nsv");
        },
        options);

    // The main text damaged inside a sound package: the blocks refuse it or read it.
    ASSERT_TRUE(SaveGame("Damaged", SaveKind::Player));
    std::optional<SaveContents> save = ReadSavePackage("Saves\\Damaged.nsv");
    ASSERT_TRUE(save);
    options.ExpectGoodAccepted = false;
    options.MaxCuts = 60;
    options.FlippedCopies = 60;
    test::FeedDamagedCopies(
        save->Main,
        [&](std::span<const std::uint8_t> bytes) {
            SaveContents copy = *save;
            copy.Main.assign(bytes.begin(), bytes.end());
            EXPECT_FALSE(WriteSavePackage("Saves\\Copy.nsv", copy));
            return LoadGame("Saves\\Copy.nsv");
        },
        options);
}

TEST_F(SaveGameTest, APlannedMoveEndsAsTheQueueAndTheGroundWindowStaysOpen) {
    Monster* main = MainSelectedCharacter();
    ASSERT_NE(main, nullptr);
    main->RequestControl();
    game.RunFrames(1);
    ASSERT_TRUE(main->IsControlled());
    OpenGroundWindow();
    ASSERT_TRUE(IsGroundWindowOpen());
    ASSERT_TRUE(SaveGame("Planned", SaveKind::Player));
    EXPECT_FALSE(main->IsControlled());
    EXPECT_TRUE(IsGroundWindowOpen());
}

}  // namespace
}  // namespace w9
