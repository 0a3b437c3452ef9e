#include "bake/bake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "bake/manifest.h"
#include "core/files/byte_reader.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "core/settings/required_files.h"
#include "core/settings/tips.h"
#include "render/overlay/glyph_atlas.h"
#include "script/script_program.h"
#include "support/temp_folder.h"

namespace w9::bake {
namespace {

const std::filesystem::path Assets = std::filesystem::path(W9_SOURCE_DIR) / "assets";

// Every file of a folder with its bytes, by path from the folder.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), folder).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

BakeReport BakeInto(const std::filesystem::path& game,
                    const std::filesystem::path& assets = Assets) {
    BakeOptions options;
    options.Assets = assets;
    options.Game = game;
    return Bake(options);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

void Overwrite(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The assets copied, so that a test may break or change them.
struct AssetCopy {
    test::TempFolder Folder;
    std::filesystem::path Root = Folder.Path() / "assets";
    AssetCopy() { std::filesystem::copy(Assets, Root, std::filesystem::copy_options::recursive); }
};

TEST(Bake, SameSourcesGiveTheSameBytes) {
    test::TempFolder first, second;
    BakeReport a = BakeInto(first.Path());
    ASSERT_TRUE(a.Succeeded()) << Joined(a.Errors);
    ASSERT_TRUE(BakeInto(second.Path()).Succeeded());
    auto one = Snapshot(first.Path());
    auto two = Snapshot(second.Path());
    EXPECT_GT(one.size(), 100u);
    ASSERT_EQ(one.size(), two.size());
    for (const auto& [path, bytes] : one) EXPECT_TRUE(two[path] == bytes) << path;
}

TEST(Bake, BakedFolderPassesTheGamesReaders) {
    test::TempFolder game;
    ASSERT_TRUE(BakeInto(game.Path()).Succeeded());
    game.InstallGameFolder();

    EXPECT_EQ(CheckRequiredFiles(), std::nullopt);

    Config config;
    ASSERT_TRUE(config.Load());
    EXPECT_FALSE(config.FullScreen);
    EXPECT_EQ(config.ScreenSizeX, 1024);
    EXPECT_EQ(config.ScreenSizeY, 768);
    EXPECT_FALSE(config.ShouldPlayPromo);
    EXPECT_TRUE(config.ShowVideo);    // the starter videos are baked, so a new player sees them
    EXPECT_TRUE(config.ASEnable);     // a new player's games are saved automatically
    EXPECT_TRUE(config.MusicEnable);  // untouched settings keep their defaults

    LocalStringTable texts;
    ASSERT_TRUE(texts.Load());
    EXPECT_EQ(texts.Language(), "English");
    EXPECT_EQ(texts.Get(LocalText::MissingFile), "The file %s is missing.");
    EXPECT_EQ(texts.Get(682), "January");
    EXPECT_EQ(texts.Get(858), "English");  // sprites pick their language by it
    ASSERT_NE(texts.Find(925), nullptr);

    TipList tips;
    tips.Load();
    EXPECT_GE(tips.Count(), 5u);

    EXPECT_EQ(GameComplexity::StoredLevel(), 1);

    TextReader mod("StartupMOD.ini");
    mod.DefineString("None", "");
    mod.SkipKeyword("UseMOD");
    EXPECT_EQ(mod.ReadDelimited('"'), "");

    // Eleven sound glyph records in each font file.
    PackageReader fonts = PackageReader::OpenGame("Fonts");
    ASSERT_TRUE(fonts.IsOpen());
    for (const char* file : {"Fonts_1024.fnt", "Fonts_1152.fnt", "Fonts_1280.fnt"}) {
        std::optional<std::vector<std::uint8_t>> bytes = fonts.ReadEntry(file);
        ASSERT_TRUE(bytes) << file;
        ByteReader reader(*bytes, file);
        for (int slot = 0; slot < 11; ++slot) {
            ASSERT_TRUE(ReadGlyphCacheRecord(reader)) << file << " slot " << slot;
        }
        EXPECT_EQ(reader.Remaining(), 0u) << file;
    }

    // The quest program is there in its five files.
    std::optional<ScriptProgramFiles> quests = ReadScriptProgramFiles("Quests/W9Q/QAll");
    ASSERT_TRUE(quests.has_value());
    FileError questError;
    EXPECT_NE(ScriptProgram::Parse(*quests, &questError), nullptr) << questError.Text();

    // Every car type has its two pictures under its name, blanks and all.
    TextReader cars("INI/Cars.ini", true);
    ASSERT_TRUE(cars.HasSource());
    int carTypes = 0;
    while (cars.HasMoreData() && !cars.TestKeyword("END")) {
        if (!cars.TestKeyword("CAR")) {
            cars.SkipWord();
            continue;
        }
        std::string name = cars.ReadDelimited();
        ++carTypes;
        for (const std::string& picture :
             {"bmp/HUD/CarPics/" + name + ".w9b", "bmp/HUD/CarPics/" + name + "_Ground.w9b"}) {
            TextReader description(picture);
            ASSERT_TRUE(description.FindKeyword("MasterName")) << picture;
            EXPECT_TRUE(std::filesystem::exists(game.Path() / "bmp/HUD/CarPics" /
                                                description.ReadDelimited('"')))
                << picture;
        }
    }
    EXPECT_GE(carTypes, 2);
    EXPECT_TRUE(std::filesystem::exists(game.Path() / "bmp/HUD/CarPics/Field Car.w9b"));

    // A sprite's sheet exists where its description points.
    TextReader sprite("bmp/HUD/Menu/NewMainMenu/NewGameBtn_Sel.w9b");
    ASSERT_TRUE(sprite.FindKeyword("MasterName"));
    EXPECT_TRUE(std::filesystem::exists(game.Path() / "bmp/HUD/Menu/NewMainMenu" /
                                        sprite.ReadDelimited('"')));
}

TEST(Bake, AFaultNamesFileAndLineAndLeavesTheOldFolder) {
    AssetCopy assets;
    test::TempFolder game;
    ASSERT_TRUE(BakeInto(game.Path(), assets.Root).Succeeded());
    auto before = Snapshot(game.Path());

    struct Case {
        const char* Source;
        std::string Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"text/local.txt", "English\n1 \"one\"\n\n2 \"two\"\n1 \"again\"\n",
         "text/local.txt:5: text 1 is given again (first on line 2)"},
        {"text/local.txt", "English\n1 \"one\"\nlost \"two\"\n", "text/local.txt:3:"},
        {"text/tips.txt", "1 \"a tip\"\n0 \"no weight\"\nEND\n", "text/tips.txt:2:"},
        {"settings/Config.w9c", "FullScreen 0\nScreenSizeZ 5\n", "settings/Config.w9c:2:"},
        {"interface/pictures.txt", "# a comment\nbmp/x 10y10 button \"X\" normal\n",
         "interface/pictures.txt:2:"},
        {"files.txt", "a.txt - plain\n", "files.txt:1:"},
        // A figure's clothes may leave out only parts that the figure has.
        {"actors/civilian_colours.txt", "palette \"civilian.tga\"\nwithout \"hat.x\"\n",
         "actors/civilian_colours.txt:2: the figure has no part \"hat.x\""},
        // Data files copied as they stand still have their texts and comments closed.
        {"world/AIMan.ini", "TIME_RND_FIGHT 24\nSIDE Player \"Player HintStr\nSIDE Neutral\n",
         "world/AIMan.ini:2: this text is never closed"},
        {"items/Items", "\"Knife\" Weapon 300 1 2 50\n/* to be\nsorted\n", "items/Items:2:"},
        {"interface/templates/label.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect width=\"4\"/>\n<text>x</tex>\n</svg>\n",
         "interface/templates/label.svg:3:"},
        // A screen's own table may not draw a picture of another table again, in any case.
        {"interface/screens/item_info.txt",
         "bmp/hud/menu/newmainmenu/newgamebtn 10x10 button \"X\" normal\n",
         "interface/screens/item_info.txt:1: \"bmp/hud/menu/newmainmenu/newgamebtn\" is drawn "
         "already at interface/pictures.txt:"},
    };
    for (const Case& test : cases) {
        std::filesystem::path source = assets.Root / test.Source;
        std::string original = assets.Folder.Read("assets/" + std::string(test.Source));
        Overwrite(source, test.Text);
        // A source changed after the first bake, so its job runs again and fails.
        BakeReport report = BakeInto(game.Path(), assets.Root);
        EXPECT_FALSE(report.Succeeded()) << test.Source;
        EXPECT_NE(Joined(report.Errors).find(test.Expected), std::string::npos)
            << Joined(report.Errors);
        EXPECT_TRUE(report.Written.empty());
        Overwrite(source, original);
    }
    EXPECT_TRUE(Snapshot(game.Path()) == before);
}

TEST(Bake, ATemplateNamingNoVariableIsAFaultAtItsLine) {
    AssetCopy assets;
    test::TempFolder game;
    Overwrite(assets.Root / "interface/templates/label.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<text>{NOWHERE}</text>\n</svg>\n");
    BakeReport report = BakeInto(game.Path(), assets.Root);
    EXPECT_NE(Joined(report.Errors).find("interface/templates/label.svg:2:"), std::string::npos)
        << Joined(report.Errors);
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "local.txt"));
}

TEST(Bake, RebakeRedoesOnlyWhatChangedAndKeepsThePlayersFiles) {
    AssetCopy assets;
    // Two pictures of a template of the test's own, and one of another template.
    Overwrite(assets.Root / "interface/templates/test_plate.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {W} {H}\">"
              "<rect width=\"{W}\" height=\"{H}\" fill=\"{FILL}\"/></svg>\n");
    std::ofstream(assets.Root / "interface/pictures.txt", std::ios::app)
        << "bmp/Test/A 16x16 test_plate \"\" normal sel FILL=#203040\n"
           "bmp/Test/B 16x16 test_plate \"\" plain FILL=#405060\n"
           "bmp/Test/C 16x16 bar \"\" plain FILL=#405060 OPACITY=1\n";
    test::TempFolder game;
    BakeReport first = BakeInto(game.Path(), assets.Root);
    ASSERT_TRUE(first.Succeeded()) << Joined(first.Errors);

    BakeReport again = BakeInto(game.Path(), assets.Root);
    EXPECT_EQ(again.JobsRun, 0u);
    EXPECT_TRUE(again.Written.empty());

    // What the game and the player write.
    Overwrite(game.Path() / "Config.w9c", "\nFullScreen  1 \n");
    Overwrite(game.Path() / "GameComplexity.w9c", "3 1 1 1 1 1 1 1 1 1 1 1 ");
    game.Write("Saves/Hero_0.nsv", "a save");
    game.Write("Shots/shot0001.jpg", "a shot");
    Overwrite(game.Path() / "bmp/Test/A_Sel.w9b", "a modder's own sprite");
    auto players = Snapshot(game.Path());

    // Sources of those files change too: still nothing of theirs is touched.
    Overwrite(assets.Root / "text/tips.txt", "2 \"Only one tip now.\"\nEND\n");
    std::ofstream(assets.Root / "settings/Config.w9c", std::ios::app) << "MusicEnable 0\n";
    Overwrite(assets.Root / "interface/templates/test_plate.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {W} {H}\">"
              "<rect width=\"{W}\" height=\"{H}\" fill=\"{FILL}\" opacity=\"0.5\"/></svg>\n");

    // Progress is told once for each job that runs, counting up to the jobs to run.
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    BakeOptions options;
    options.Assets = assets.Root;
    options.Game = game.Path();
    options.Progress = [&](const std::string&, std::size_t done, std::size_t total) {
        progress.emplace_back(done, total);
    };
    BakeReport third = Bake(options);
    ASSERT_TRUE(third.Succeeded()) << Joined(third.Errors);
    EXPECT_EQ(progress,
              (std::vector<std::pair<std::size_t, std::size_t>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // The tips and the two sheets of the changed template; their sprite descriptions are the
    // same bytes as before and stay as they are, the modder's one included.
    EXPECT_EQ(third.JobsRun, 4u);  // the settings' source is checked again, its file kept
    std::vector<std::string> written = third.Written;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"Tips.txt", "bmp/Test/A.tga", "bmp/Test/B.tga"}));
    EXPECT_EQ(third.Kept, std::vector<std::string>{"bmp/Test/A_Sel.w9b"});
    auto after = Snapshot(game.Path());
    for (const char* path : {"Config.w9c", "GameComplexity.w9c", "Saves/Hero_0.nsv",
                             "Shots/shot0001.jpg", "bmp/Test/A_Sel.w9b"}) {
        EXPECT_EQ(after[path], players[path]) << path;
    }
    EXPECT_NE(after["Tips.txt"], players["Tips.txt"]);
}

TEST(Bake, AFileNoLongerMadeIsRemovedUnlessSomeoneChangedIt) {
    AssetCopy assets;
    test::TempFolder game;
    std::ofstream(assets.Root / "files.txt", std::ios::app)
        << "Extra/one.txt - plain baked\nExtra/two.txt - plain baked\n";
    ASSERT_TRUE(BakeInto(game.Path(), assets.Root).Succeeded());
    Overwrite(game.Path() / "Extra/two.txt", "the player's notes");

    std::string table = assets.Folder.Read("assets/files.txt");
    table.erase(table.find("Extra/one.txt"));
    Overwrite(assets.Root / "files.txt", table);
    BakeReport report = BakeInto(game.Path(), assets.Root);
    ASSERT_TRUE(report.Succeeded()) << Joined(report.Errors);
    EXPECT_EQ(report.Removed, std::vector<std::string>{"Extra/one.txt"});
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "Extra/one.txt"));
    EXPECT_EQ(game.Read("Extra/two.txt"), "the player's notes");
}

TEST(Manifest, WrittenAndReadBack) {
    test::TempFolder folder;
    Manifest manifest;
    manifest.Set("a/b c.txt", {0x1234, 0xfedcba9876543210ull});
    ASSERT_TRUE(manifest.Write(folder.Path()));
    Manifest read = Manifest::Read(folder.Path());
    ASSERT_NE(read.Find("a/b c.txt"), nullptr);
    EXPECT_EQ(read.Find("a/b c.txt")->SourceHash, 0x1234u);
    EXPECT_EQ(read.Find("a/b c.txt")->OutputHash, 0xfedcba9876543210ull);
    folder.Write(std::string(Manifest::FileName), "zz 12 x\n0 1\n");
    EXPECT_EQ(Manifest::Read(folder.Path()).Paths().size(), 0u);
}

}  // namespace
}  // namespace w9::bake
