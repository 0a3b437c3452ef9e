#include "core/files/game_path.h"

#include <gtest/gtest.h>

#include "core/files/game_folder.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

TEST(GamePath, NormalisesTheWaysDataWritesAPath) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"INI\\Items\\WeaponInfo.", "INI/Items/WeaponInfo"},
        {"ini/items//weaponinfo", "ini/items/weaponinfo"},
        {"Saves\\.\\Shots\\", "Saves/Shots"},
        {"MODs\\Red\\\\local.txt", "MODs/Red/local.txt"},
        {"name..", "name"},
        {"a.b.c", "a.b.c"},
    };
    for (const Case& c : cases) {
        GamePath path(c.Text);
        EXPECT_TRUE(path.IsValid()) << c.Text;
        EXPECT_EQ(path.Text(), c.Expected) << c.Text;
    }
    EXPECT_EQ(GamePath("ini\\Items\\WEAPONINFO.").Key(), "INI/ITEMS/WEAPONINFO");
    EXPECT_EQ(GamePath("bmp\\Sky.Tga"), GamePath("BMP/SKY.TGA"));
    EXPECT_EQ(GamePath("bmp\\Sky.Tga").Extension(), "TGA");
    EXPECT_EQ(GamePath("bmp\\Sky.Tga").Parent().Text(), "bmp");
}

TEST(GamePath, RefusesPathsThatLeaveTheGameFolder) {
    for (const char* text : {"..\\secret", "a/../../b", "/etc/passwd", "\\\\server\\share",
                             "C:\\Windows", "c:boot.ini", "a/.../b", "Saves/x:stream"}) {
        GamePath path(text);
        EXPECT_FALSE(path.IsValid()) << text;
        EXPECT_TRUE(path.Parts().empty()) << text;
        EXPECT_FALSE(GamePath::Parse(text)) << text;
    }
    EXPECT_FALSE((GamePath("Saves") / GamePath("../x")).IsValid());
}

TEST(GameFolder, FindsNamesInAnyCaseAndSeesFilesAddedLater) {
    test::TempFolder temp;
    temp.Write("INI/Items/WeaponInfo", "w");
    GameFolder folder(temp.Path());

    auto found = folder.FindFile("ini\\ITEMS\\weaponinfo.");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, temp.Path() / "INI/Items/WeaponInfo");
    EXPECT_FALSE(folder.FindFile("ini\\items\\ammoinfo"));

    temp.Write("INI/Items/AmmoInfo", "a");  // after the folder was listed
    EXPECT_TRUE(folder.FindFile("ini\\items\\ammoinfo"));
    std::filesystem::remove(temp.Path() / "INI/Items/WeaponInfo");
    EXPECT_FALSE(folder.FindFile("ini\\items\\WeaponInfo"));

    EXPECT_TRUE(folder.FindFolder("ini/items"));
    EXPECT_FALSE(folder.FindFile("ini/items"));
    EXPECT_FALSE(folder.FindFolder("ini/items/ammoinfo"));
}

TEST(GameFolder, LooksInTheDataRootFirst) {
    test::TempFolder temp;
    temp.Write("local.txt", "game");
    temp.Write("MODs/Red/Local.TXT", "mod");
    temp.Write("tips.txt", "game tips");
    GameFolder folder(temp.Path());
    folder.SetDataRoot("mods\\red\\");

    EXPECT_EQ(*folder.FindFile("LOCAL.txt"), temp.Path() / "MODs/Red/Local.TXT");
    EXPECT_EQ(*folder.FindFile("tips.txt"), temp.Path() / "tips.txt");
    EXPECT_EQ(*folder.FindOwn("local.txt"), temp.Path() / "local.txt");
}

TEST(GameFolder, WritesOverTheNameInItsExistingCase) {
    test::TempFolder temp;
    temp.Write("saves/config.w9c", "old");
    GameFolder folder(temp.Path());

    EXPECT_EQ(*folder.WritePath("SAVES\\Config.w9c"), temp.Path() / "saves/config.w9c");
    EXPECT_EQ(*folder.WritePath("Saves\\New.nsv"), temp.Path() / "saves/New.nsv");
    EXPECT_FALSE(folder.WritePath("Saves\\Shots\\a.jpg"));
    EXPECT_EQ(*folder.WritePath("Saves\\Shots\\a.jpg", true), temp.Path() / "saves/Shots/a.jpg");
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "saves/Shots"));
    EXPECT_FALSE(folder.WritePath("..\\outside", true));
}

}  // namespace
}  // namespace w9
