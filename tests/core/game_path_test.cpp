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

// Many game folders share one read-only base of data: each reads what it lacks from the base and
// writes only into itself.
TEST(GameFolder, LiesOverABaseThatItNeverWrites) {
    test::TempFolder base;
    base.Write("Config.w9c", "base settings");
    base.Write("INI/Fog.ini", "base fog");
    base.Write("MODs/Red/Local.txt", "mod");
    test::TempFolder own;
    own.Write("config.W9C", "own settings");
    GameFolder folder(own.Path(), base.Path());

    EXPECT_EQ(*folder.FindFile("CONFIG.w9c"), own.Path() / "config.W9C");
    EXPECT_EQ(*folder.FindFile("ini\\fog.INI"), base.Path() / "INI/Fog.ini");
    EXPECT_EQ(*folder.FindOwn("ini/fog.ini"), base.Path() / "INI/Fog.ini");
    EXPECT_EQ(*folder.FindFolder("Ini"), base.Path() / "INI");
    EXPECT_FALSE(folder.FindFile("ini/smoke.ini"));
    folder.SetDataRoot("mods\\red");
    EXPECT_EQ(*folder.FindFile("local.txt"), base.Path() / "MODs/Red/Local.txt");

    // What may be replaced or deleted is the game folder's own alone.
    EXPECT_EQ(*folder.FindWritable("config.w9c"), own.Path() / "config.W9C");
    EXPECT_FALSE(folder.FindWritable("INI/Fog.ini"));
    EXPECT_EQ(*folder.WritePath("ini\\fog.ini", true), own.Path() / "ini/fog.ini");
    EXPECT_FALSE(std::filesystem::exists(own.Path() / "ini/fog.ini"));  // only its folder was made
    own.Write("ini/fog.ini", "own fog");
    EXPECT_EQ(*folder.FindFile("INI/Fog.ini"), own.Path() / "ini/fog.ini");
    EXPECT_EQ(base.Read("INI/Fog.ini"), "base fog");
    EXPECT_EQ(base.Read("Config.w9c"), "base settings");
}

}  // namespace
}  // namespace w9
