#include "core/settings/required_files.h"

#include <gtest/gtest.h>

#include "core/files/package_writer.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

// A game folder with every required item, the given folder left out.
void MakeGameFolder(const test::TempFolder& temp, std::string_view leaveOut) {
    const char* files[] = {"autocamera.def",
                           "autocamera.cfg",
                           "local.txt",
                           "tips.txt",
                           "INI/ActorsBase.ini",
                           "INI/Items/AddonInfo",
                           "INI/Items/AmmoInfo",
                           "INI/Items/ArmourInfo",
                           "INI/Items/AttachTypes",
                           "INI/bulletmaps.ini",
                           "INI/Items/CaliberInfo",
                           "INI/Cars.ini",
                           "INI/Test/characters.ini",
                           "INI/Items/ClipInfo",
                           "INI/Coefs.ini",
                           "INI/Credits.ini",
                           "INI/Economy.ini",
                           "INI/fog.ini",
                           "INI/Items/GrenadeInfo",
                           "INI/Items/ItemBones.ini",
                           "INI/Items/ItemInfo",
                           "INI/Items/Items",
                           "INI/Items/ItemsRotation",
                           "INI/Items/KeyItems",
                           "INI/matdesc",
                           "INI/Materials",
                           "INI/Items/MineInfo",
                           "INI/ModelMap",
                           "INI/NickNames",
                           "INI/Outro",
                           "INI/Pockets.ini",
                           "INI/Sounds",
                           "INI/Items/WeaponInfo",
                           "INI/KeyPlaceBitmaps",
                           "INI/SectorMapParams",
                           "INI/Phrases",
                           "INI/Test/FastStart.ini",
                           "INI/Items/FlashParam.ini",
                           "INI/Test/MinMaxSkills.ini",
                           "INI/Test/Tables",
                           "INI/Test/Test",
                           "INI/Test/SelectCharHUD_Inv.ini",
                           "INI/MusicManager.ini",
                           "WorldINI/AIMan.ini",
                           "WorldINI/General.ini",
                           "WorldINI/Militia.ini",
                           "WorldINI/Player.ini",
                           "WorldINI/OrderCoef.ini",
                           "WorldINI/TerrainPaths.grf",
                           "WorldINI/World.ini",
                           "WorldINI/AttackDefendPlaces.ini",
                           "fastload.w9h"};
    for (const char* file : files) temp.Write(file, "x");
    for (const char* folder :
         {"Log", "Actors/Monsters", "Scenarios/!Received!", "Quests/W9Q", "Saves/Shots",
          "Saves/GamePlay", "Saves/HallOfFame", "Shots", "Sounds", "WorldINI/Sectors"}) {
        if (folder != leaveOut) std::filesystem::create_directories(temp.Path() / folder);
    }
    PackageWriter package;
    package.Add("readme", std::string_view("x"));
    for (const char* name : {"Fonts.w9p", "media1.w9p", "actors1.w9p"}) {
        ASSERT_FALSE(package.Write(temp.Path() / name));
    }
}

TEST(RequiredFiles, ReportsTheFirstMissingItem) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    auto message = CheckRequiredFiles();
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("autocamera.def"), std::string::npos);

    MakeGameFolder(temp, "Saves/Shots");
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
