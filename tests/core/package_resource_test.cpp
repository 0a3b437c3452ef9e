// Resource lookup: disk before packages (but packages before disk for JPEG pictures), the
// latest package first, the data root, stand-bys for missing resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/files/package_writer.h"
#include "core/files/resource_file.h"
#include "core/files/resource_packages.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class ResourceLookup : public ::testing::Test {
protected:
    ResourceLookup() : m_Game(m_Folder.InstallGameFolder()) {}

    void Package(const std::string& name, const std::string& entry, const std::string& bytes) {
        PackageWriter writer;
        writer.Add(entry, bytes);
        ASSERT_FALSE(writer.Write(m_Folder.Path() / (name + ".w9p")));
    }

    static std::string Text(const ResourceFile& file) {
        auto bytes = file.ReadBytes();
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }

    test::TempFolder m_Folder;
    GameFolder& m_Game;
    Installed<ResourcePackages> m_Packages;
};

TEST_F(ResourceLookup, DiskFileComesBeforeThePackages) {
    Package("bmp3", "bmp\\Menu\\Back.tga", "packed");
    m_Folder.Write("BMP/menu/BACK.TGA", "loose");
    m_Packages->OpenResourcePackages(true);
    ResourceFile file("bmp\\menu\\back.tga");
    EXPECT_EQ(file.From(), ResourceFile::Source::Disk);
    EXPECT_EQ(Text(file), "loose");
    EXPECT_EQ(file.Holder(), nullptr);
}

TEST_F(ResourceLookup, LaterPackageWinsAndJpegIsReadIntoMemory) {
    Package("media2", "media\\Sky\\Clouds.jpg", "from media2");
    Package("media5", "MEDIA\\SKY\\CLOUDS.JPG", "from media5");
    Package("media0", "media\\Grass.dds", "from media0");
    Package("media1", "media\\grass.dds", "from media1");
    m_Folder.Write("media/Sky/Clouds.jpg", "loose picture");
    m_Packages->OpenResourcePackages(true);
    ASSERT_EQ(m_Packages->Packages(ResourceKind::Media).size(), 4u);

    ResourceFile jpeg("media\\sky\\clouds.jpg");
    ASSERT_EQ(jpeg.From(), ResourceFile::Source::Package);
    EXPECT_EQ(Text(jpeg), "from media5");
    jpeg.Release();
    EXPECT_TRUE(jpeg.Data().empty());
    // Nothing was written out and the loose file is untouched.
    EXPECT_EQ(m_Folder.Read("media/Sky/Clouds.jpg"), "loose picture");
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path() / "MEDIA"));

    ResourceFile texture("Media\\Grass.DDS");
    EXPECT_EQ(Text(texture), "from media1");
}

TEST_F(ResourceLookup, PathsOfNoKindAreDiskFilesOnly) {
    Package("media0", "levels\\map.lev", "packed");
    m_Packages->OpenResourcePackages(true);
    ResourceFile missing("levels\\map.lev");
    EXPECT_FALSE(missing.Found());
    EXPECT_FALSE(missing.Kind());
    m_Folder.Write("Levels/Map.lev", "level");
    EXPECT_EQ(Text(ResourceFile("levels\\map.lev")), "level");
    EXPECT_EQ(ResourceKindOf("Sounds\\step.wav"), ResourceKind::Sound);
    EXPECT_EQ(ResourceKindOf("bmpX\\a"), ResourceKind::Picture);
}

TEST_F(ResourceLookup, LowResolutionPackagesFillTheMediaListToTen) {
    for (int i = 0; i < 3; ++i) Package("media" + std::to_string(i), "e", "m");
    for (int i = 0; i < 10; ++i) Package("s_media" + std::to_string(i), "e", "s");
    m_Packages->OpenResourcePackages(true);
    EXPECT_EQ(m_Packages->Packages(ResourceKind::Media).size(), 3u);
    m_Packages->CloseResourcePackages();
    m_Packages->OpenResourcePackages(false);
    EXPECT_EQ(m_Packages->Packages(ResourceKind::Media).size(), 10u);
}

TEST_F(ResourceLookup, DataRootPackagesComeFirstSoTheGamesOwnWin) {
    std::filesystem::create_directories(m_Folder.Path() / "MODs" / "Mine");
    Package("sound0", "sounds\\shot.wav", "game");
    PackageWriter mod;
    mod.Add("sounds\\shot.wav", "mod");
    ASSERT_FALSE(mod.Write(m_Folder.Path() / "MODs" / "Mine" / "sound0.w9p"));
    m_Game.SetDataRoot(GamePath("MODs\\Mine"));
    m_Packages->OpenSoundPackages();
    ASSERT_EQ(m_Packages->Packages(ResourceKind::Sound).size(), 2u);
    EXPECT_EQ(Text(ResourceFile("sounds\\shot.wav")), "game");

    // A loose file under the data root is taken before anything else.
    m_Folder.Write("MODs/Mine/sounds/shot.wav", "loose mod");
    EXPECT_EQ(Text(*OpenResource("sounds\\shot.wav")), "loose mod");
}

TEST_F(ResourceLookup, MissingResourceIsLoggedAndReplacedByItsStandBy) {
    ResetLogForTests();
    SetLogRoot(m_Folder.Path());
    std::vector<std::string> lines;
    SetLogConsole([&](std::string_view line, ConsoleColour) { lines.emplace_back(line); });
    m_Folder.Write("sounds/MissingSound.wav", "stand-by sound");

    auto sound = OpenResource("sounds\\nothing.wav");
    EXPECT_EQ(Text(*sound), "stand-by sound");
    auto said = [&](std::string_view text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(said("Resource is missing: \"sounds\\nothing.wav\""));
    EXPECT_FALSE(said("Can't find missing resource!"));

    auto picture = OpenResource("bmp\\nothing.tga");
    EXPECT_FALSE(picture->Found());
    EXPECT_TRUE(said("Can't find missing resource!"));
    SetLogConsole({});
    ResetLogForTests();
}

}  // namespace
}  // namespace w9
