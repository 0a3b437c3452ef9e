#include "core/files/file_io.h"

#include "core/files/file_checks.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace w9 {
namespace {

TEST(WriteFileReplacing, ReplacesAndLeavesNothingBeside) {
    test::TempFolder temp;
    auto file = temp.Write("a.txt", "old text");
    EXPECT_FALSE(WriteFileReplacing(file, std::string_view("new")));
    EXPECT_EQ(temp.Read("a.txt"), "new");
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    auto bytes = ReadFileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "new");
}

TEST(WriteFileReplacing, FailureIsReportedAndKeepsTheOldFile) {
    test::TempFolder temp;
    EXPECT_TRUE(WriteFileReplacing(temp.Path() / "missing/a.txt", std::string_view("x")));

    // A folder in the target's place cannot be renamed over, whoever runs the test.
    temp.Write("busy/inside.txt", "old");
    auto error = WriteFileReplacing(temp.Path() / "busy", std::string_view("new"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->File, (temp.Path() / "busy").string());
    EXPECT_EQ(temp.Read("busy/inside.txt"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ReplacingFile, DroppedWithoutCommitLeavesTheTarget) {
    test::TempFolder temp;
    auto file = temp.Write("a.txt", "old");
    {
        ReplacingFile replacing(file);
        EXPECT_TRUE(replacing.Write(std::string_view("half")));
    }
    EXPECT_EQ(temp.Read("a.txt"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(GameFiles, ReadUnderTheDataRootAndWriteToTheGameFolder) {
    test::TempFolder temp;
    GameFolder& folder = temp.InstallGameFolder();
    temp.Write("MODs/M/tips.txt", "mod");
    folder.SetDataRoot("MODs\\M");
    auto bytes = ReadGameFile("TIPS.TXT");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "mod");

    EXPECT_FALSE(WriteGameFile("Saves\\HallOfFame\\hof.dir", std::string_view("h")));
    EXPECT_EQ(temp.Read("Saves/HallOfFame/hof.dir"), "h");
    FileError error;
    EXPECT_FALSE(ReadGameFile("..\\etc", &error));
    EXPECT_TRUE(WriteGameFile("..\\etc", std::string_view("x")));
}

TEST(FileChecks, ResourcesOnDiskAndReadOnlyFiles) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    auto file = temp.Write("bmp/Sky.tga", "x");
    EXPECT_TRUE(ResourceExists("BMP\\sky.TGA"));
    EXPECT_FALSE(ResourceExists("bmp\\Ground.tga"));

    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_TRUE(ClearReadOnlyAttribute(file));
    EXPECT_NE(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_TRUE(ClearReadOnlyAttribute(file));
}

}  // namespace
}  // namespace w9
