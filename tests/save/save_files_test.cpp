// The files of a save: the package written beside the old one, the names a player may give, the
// rings of quick and automatic saves, numbered names and the texts appended behind the blocks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/base/installed.h"
#include "platform/system/dialogs.h"
#include "platform/system/service.h"
#include "save/game/load_steps.h"
#include "save/game/save_blocks.h"
#include "save/game/save_names.h"
#include "save/game/save_package.h"
#include "support/temp_folder.h"
#include "world/console_variables.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

class SaveFilesTest : public testing::Test {
protected:
    void SetUp() override { folder.InstallGameFolder(); }

    // A slot file with a write time some seconds after a fixed moment.
    void WriteSlot(std::string_view name, int seconds) {
        fs::path file = folder.Write(std::string("Saves/") + std::string(name), "x");
        fs::last_write_time(file,
                            fs::file_time_type(std::chrono::seconds(1'700'000'000 + seconds)));
    }

    test::TempFolder folder;
    Installed<ConsoleVariables> variables;  // the rings read their sizes here
};

TEST_F(SaveFilesTest, PackageHoldsItsEntriesUnderTheSavePath) {
    SaveContents contents{"\nSTART  \"aaaaaaaaaa\" ", "\nSave  \"One\" ", {1, 2, 3}};
    ASSERT_FALSE(WriteSavePackage("Saves\\One.nsv", contents));
    std::optional<SaveContents> read = ReadSavePackage("saves\\ONE.NSV");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Main, contents.Main);
    EXPECT_EQ(read->Description, contents.Description);
    EXPECT_EQ(read->ScriptState, contents.ScriptState);
    EXPECT_EQ(ReadSaveDescription("Saves\\One.nsv"), contents.Description);
    EXPECT_FALSE(fs::exists(folder.Path() / "Saves" / "One.nsv.new"));

    // Renamed on disk, the save no longer holds a game under its name.
    fs::rename(folder.Path() / "Saves" / "One.nsv", folder.Path() / "Saves" / "Two.nsv");
    FileError error;
    EXPECT_FALSE(ReadSavePackage("Saves\\Two.nsv", &error));
    EXPECT_NE(error.What.find("no game"), std::string::npos) << error.What;
}

TEST_F(SaveFilesTest, AFailedWriteLeavesTheOldSaveWhole) {
    ASSERT_FALSE(WriteSavePackage("Saves\\Kept.nsv", {"\nold ", "", {}}));
    // A folder in the place of the file beside it: the new package cannot be made.
    fs::create_directories(folder.Path() / "Saves" / "Kept.nsv.new" / "blocker");
    EXPECT_TRUE(WriteSavePackage("Saves\\Kept.nsv", {"\nnew ", "", {}}));
    std::optional<SaveContents> read = ReadSavePackage("Saves\\Kept.nsv");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Main, "\nold ");
}

TEST_F(SaveFilesTest, ADamagedPackageIsRefused) {
    ASSERT_FALSE(WriteSavePackage("Saves\\Cut.nsv", {std::string(3000, 'a'), "d", {}}));
    std::string whole = folder.Read("Saves/Cut.nsv");
    for (std::size_t length :
         {std::size_t{0}, std::size_t{10}, whole.size() / 2, whole.size() - 1}) {
        folder.Write("Saves/Cut.nsv", whole.substr(0, length));
        EXPECT_FALSE(ReadSavePackage("Saves\\Cut.nsv")) << length;
    }
}

TEST_F(SaveFilesTest, OnlyPlainNamesAreAccepted) {
    struct Case {
        std::string_view Name;
        bool Accepted;
    };
    for (const Case& c : {Case{"Before the bridge", true}, Case{"Ночь 2", true}, Case{"", false},
                          Case{"..", false}, Case{".hidden", false}, Case{"a/b", false},
                          Case{"a\\b", false}, Case{"C:x", false}, Case{"say \"hi\"", false},
                          Case{"tab\there", false}, Case{"up..", false}, Case{"end ", false}}) {
        EXPECT_EQ(!RefusedSaveName(c.Name), c.Accepted) << c.Name;
    }
    EXPECT_EQ(SavePathForName("Bridge"), "Saves\\Bridge.nsv");
}

TEST_F(SaveFilesTest, OnlyPicturesInsideTheShotFolderAreNamed) {
    EXPECT_TRUE(SaveShotPath("Saves\\Shots\\Bridge.jpg"));
    EXPECT_TRUE(SaveShotPath("saves\\shots\\FastSave1Shot.JPG"));
    for (std::string_view shot :
         {"Saves\\Shots\\..\\..\\Config.w9c", "Config.w9c", "Saves\\Shots\\Bridge.nsv",
          "Saves\\Shots\\a\\b.jpg", "/etc/passwd", "Saves\\Shots\\.jpg", ""}) {
        EXPECT_FALSE(SaveShotPath(shot)) << shot;
    }
}

TEST_F(SaveFilesTest, RingsFillInOrderThenReplaceTheOldest) {
    ConsoleVars().FastSaveCount = 3;
    EXPECT_EQ(ChooseSaveSlot(SaveKind::Quick, true, false).Path, "Saves\\FastSave1.nsv");
    EXPECT_EQ(GetLatestQuickSaveName(), "FastSave1.nsv");  // none yet: slot 1
    WriteSlot("FastSave1.nsv", 10);
    WriteSlot("FastSave3.nsv", 20);
    SaveSlot next = ChooseSaveSlot(SaveKind::Quick, true, false);
    EXPECT_EQ(next.Path, "Saves\\FastSave2.nsv");
    EXPECT_EQ(next.ShotName, "FastSave2Shot");
    EXPECT_EQ(GetLatestQuickSaveName(), "FastSave3.nsv");
    WriteSlot("FastSave2.nsv", 30);
    EXPECT_EQ(ChooseSaveSlot(SaveKind::Quick, true, false).Path, "Saves\\FastSave1.nsv");
    EXPECT_EQ(GetLatestQuickSaveName(), "FastSave2.nsv");

    ConsoleVars().AutoSaveCount = 0;
    WriteSlot("AutoSave1.nsv", 5);
    SaveSlot automatic = ChooseSaveSlot(SaveKind::Automatic, true, false);
    EXPECT_EQ(automatic.Path, "Saves\\AutoSave1.nsv");
    EXPECT_EQ(automatic.ShotName, "AutoSave1Shot");
}

TEST_F(SaveFilesTest, NumberedNamesFollowTheLargestNumber) {
    EXPECT_EQ(NextNumberedName("Saves\\", "nsv"), "Saves\\000001.nsv");
    folder.Write("Saves/000007.nsv", "x");
    folder.Write("Saves/Bridge.nsv", "x");
    folder.Write("Saves/000020.dsc", "x");
    EXPECT_EQ(NextNumberedName("Saves\\", "nsv"), "Saves\\000008.nsv");
}

TEST(SaveTextTest, AppendedFilesAreCutOutAtTheirMarkersOnly) {
    std::string main =
        "\nSTART  \"aaaaaaaaaaaa\" \nTeamSize  1 \"OtherWorlds \nSavedMonsters \" "
        "\nSavedMonsters  3 \nSpecial  Start_Playing "
        "\nOtherWorlds \nSector  4 \"\nSavedMonsters \" "
        "\nSavedMonsters \nMonster  1 ";
    SplitSaveText split = SplitMainText(main);
    EXPECT_EQ(split.Blocks,
              "\nSTART  \"aaaaaaaaaaaa\" \nTeamSize  1 \"OtherWorlds \nSavedMonsters \" "
              "\nSavedMonsters  3 \nSpecial  Start_Playing \n");
    EXPECT_EQ(split.OtherWorlds, "\nSector  4 \"\nSavedMonsters \" ");
    EXPECT_EQ(split.SavedMonsters, "\nMonster  1 ");

    SplitSaveText none = SplitMainText("\nVersion  \"1.13\" ");
    EXPECT_EQ(none.Blocks, "\nVersion  \"1.13\" ");
    EXPECT_TRUE(none.OtherWorlds.empty());
    EXPECT_TRUE(none.SavedMonsters.empty());
}

TEST(SaveVersionTest, OnlyAVersionThatTheReaderDoesNotKnowIsAskedAbout) {
    struct Case {
        std::string_view Version;
        bool OlderVersionsLoad;  // else the start save of a recording
        std::vector<int> Answers;
        bool Asked;
        bool Loads;
    };
    constexpr int Yes = 1;
    const Case cases[] = {
        {"1.13", true, {}, false, true},    {"1.12", true, {}, false, true},
        {"1.02", true, {}, false, true},    {"0.97", true, {}, true, false},
        {"0.97", true, {Yes}, true, true},  {"1.12", false, {}, true, false},
        {"1.12", false, {Yes}, true, true}, {"1.13", false, {}, false, true},
    };
    for (const Case& c : cases) {
        RecordingDialogs dialogs;
        dialogs.Answers = c.Answers;
        Replacement<Dialogs> use(dialogs);
        TextReader reader = TextReader::OverMemory("", "Saves\\Old.nsv");
        SaveReadContext load(reader, "Saves\\Old.nsv");
        load.Version = std::string(c.Version);
        load.OlderVersionsLoad = c.OlderVersionsLoad;
        CheckVersion(load);
        SCOPED_TRACE(std::string(c.Version) + (c.OlderVersionsLoad ? "" : " of a recording"));
        ASSERT_EQ(dialogs.Asked.size(), c.Asked ? 1u : 0u);
        EXPECT_EQ(!load.Failed(), c.Loads);
        EXPECT_EQ(load.Declined, !c.Loads);
        if (c.Asked) {
            EXPECT_EQ(dialogs.Asked[0].Icon, DialogIcon::Error);
            EXPECT_NE(dialogs.Asked[0].Text.find(std::string(c.Version) + "."), std::string::npos);
            EXPECT_NE(dialogs.Asked[0].Text.find("1.13."), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace w9
