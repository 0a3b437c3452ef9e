#include "core/settings/required_files.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "support/harness.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

TEST(RequiredFiles, ReportsTheFirstMissingItem) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    auto message = CheckRequiredFiles();
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("autocamera.def"), std::string::npos);

    WriteSmallGameFolder(temp.Path(), false);
    std::filesystem::remove_all(temp.Path() / "Saves/Shots");
    Installed<LocalStringTable> local;
    message = CheckRequiredFiles();
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "The folder \"Saves\\Shots\" is missing.");  // no local text: built in

    std::filesystem::create_directories(temp.Path() / "Saves/Shots");
    EXPECT_FALSE(CheckRequiredFiles());
    std::filesystem::remove(temp.Path() / "media1.w9i");  // a package needs its index
    message = CheckRequiredFiles();
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("media1"), std::string::npos);
}

TEST(RequiredFiles, LocalTextsNameTheItemOnly) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    Installed<LocalStringTable> local;
    TextReader reader = TextReader::OverMemory("English 679 \"Missing: %s\"");
    local->Read(reader);
    EXPECT_EQ(*CheckRequiredFiles(), "Missing: autocamera.def");

    TextReader hostile = TextReader::OverMemory("English 679 \"%s %s %n %d\"");
    local->Read(hostile);
    EXPECT_EQ(*CheckRequiredFiles(), "The file \"autocamera.def\" is missing.");
}

TEST(ItemChecksum, SumsWordsAsStoredSumsWere) {
    struct Case {
        std::vector<std::uint8_t> Bytes;
        std::uint32_t Sum;
    };
    const Case cases[] = {
        {{}, 0},
        // Words a = 1, b = 2, c = 3: a + b + c + c.
        {{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, 9},
        // a = 0x01020304, then a tail of two bytes replacing a's low half: 0x0102BBAA.
        {{4, 3, 2, 1, 0xAA, 0xBB}, 0x01020304u + 0x0102BBAAu},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFEu},  // wraps
    };
    for (const Case& c : cases) EXPECT_EQ(ChecksumWords(c.Bytes), c.Sum);

    test::TempFolder temp;
    GameFolder& folder = temp.InstallGameFolder();
    EXPECT_EQ(ChecksumItemInfoFiles(), 0u);
    temp.Write("INI/Items/WeaponInfo", std::string("\x01\0\0\0", 4));
    temp.Write("MODs/M/ini/items/ClipInfo", std::string("\x05\0\0\0", 4));
    temp.Write("INI/Items/ClipInfo", std::string("\x07\0\0\0", 4));
    folder.SetDataRoot("MODs\\M");
    EXPECT_EQ(ChecksumItemInfoFiles(), 2u + 10u);  // the modification's clip file counts
}

}  // namespace
}  // namespace w9
