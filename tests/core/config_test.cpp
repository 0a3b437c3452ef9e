#include "core/settings/config.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

Config ReadConfig(std::string_view text) {
    Config config;
    TextReader reader = TextReader::OverMemory(text);
    reader.DefineBoolWords();
    EXPECT_TRUE(config.Read(reader));
    return config;
}

TEST(Config, KeysThatAreMissingOrGarbledKeepTheirDefaults) {
    Config defaults;
    Config config = ReadConfig("FullScreen No");
    EXPECT_FALSE(config.FullScreen);
    config.FullScreen = true;
    Config other = defaults;
    // Every other field still holds its default: compare through the writer.
    TextStream a = TextStream::Deferred(), b = TextStream::Deferred();
    config.Write(a);
    other.Write(b);
    EXPECT_EQ(a.Text(), b.Text());

    Config garbled = ReadConfig(
        "Bogus 17 ScreenSizeX abc GammaValue 0.75 // GammaValue 9\n"
        "RestrictedPathfinding 0 MusicVolume -500 ScreenSizeY");
    EXPECT_EQ(garbled.ScreenSizeX, 0);  // a value that is no number reads as 0
    EXPECT_EQ(garbled.GammaValue, 0.75f);
    EXPECT_TRUE(garbled.RestrictedPathfinding);
    EXPECT_EQ(garbled.MusicVolume, -500);
    EXPECT_EQ(garbled.ScreenSizeY, 0);  // the data ended before its value
    EXPECT_EQ(garbled.ScreenSizeX + garbled.MinDepthBits, 24);

    Config texts = ReadConfig("LastPlayerName \"" + std::string(500, 'p') +
                              "\" LastScenario \"Desert Storm and much more text\"");
    EXPECT_EQ(texts.LastPlayerName.size(), Config::MaxPlayerNameLength);
    EXPECT_EQ(texts.LastScenario, "Desert Storm and much more text");  // 31 characters
    EXPECT_EQ(ReadConfig("LastScenario \"" + std::string(40, 's') + "\"").LastScenario.size(), 31u);
}

TEST(Config, WritesSectionsAndKeysInTheFileOrder) {
    Config config;
    config.TextureFormat = 23;
    TextStream stream = TextStream::Deferred();
    config.Write(stream);
    std::string_view text = stream.Text();
    EXPECT_TRUE(
        text.starts_with("\n// Video parameters  \nFullScreen  1 \nScreenSizeX  1024 "
                         "\nScreenSizeY  768 \nMinDepthBits  24 \nMinStencilBits  0 "
                         "\nTextureFormat  \nD3DFMT_A4R4G4B4  \nCompressedTextures  0 "))
        << text;
    EXPECT_NE(text.find("\nOneBitAlphaTrees  0 \n\n// Music & sound parameters  \n"
                        "FXSoundEnable  1 \nFXSoundVolume  1 "),
              std::string_view::npos);
    EXPECT_NE(text.find("\nGammaValue  0.3 "), std::string_view::npos);
    EXPECT_NE(text.find("\n\n// Slomo parameters  \nSlomoEnabled  1 \nMaxCivilians  -1 "),
              std::string_view::npos);
    EXPECT_TRUE(
        text.ends_with("\nLastAddress  \"\"\nLastPort  0 \nLastPlayerName  \"\""
                       "\nNetDefaultPort  27315 \nNetApplicationId  1463375409 "))
        << text;
}

TEST(Config, SaveAndLoadRestoreEveryStoredField) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    Config saved;
    saved.FXSoundVolume = 0.25f;
    saved.MusicEnable = false;
    saved.ScreenSizeX = 1280;
    saved.TextureFormat = 23;
    saved.RestrictedPathfinding = false;
    saved.ASHourly = true;
    saved.MaxCivilians = 12;
    saved.SynchPosInterval = 2.5f;
    saved.LastAddress = "10.0.0.2";
    saved.LastPlayerName = "Sergeant \"Ace\"";
    saved.LastPort = 2300;
    saved.NetDefaultPort = 3100;
    ASSERT_FALSE(saved.Save());

    Config loaded;
    int cameraLoads = 0;
    std::vector<bool> music;
    loaded.Hooks.LoadCameraRules = [&] { ++cameraLoads; };
    loaded.Hooks.MusicEnabledChanged = [&](bool on) { music.push_back(on); };
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(cameraLoads, 1);
    EXPECT_EQ(music, std::vector<bool>{false});
    EXPECT_EQ(loaded.TextureFormat, 26);        // only two formats are ever written
    EXPECT_TRUE(loaded.RestrictedPathfinding);  // always on after reading
    EXPECT_EQ(loaded.LastPlayerName, "Sergeant 'Ace'");
    loaded.TextureFormat = saved.TextureFormat;
    loaded.RestrictedPathfinding = saved.RestrictedPathfinding;
    loaded.LastPlayerName = saved.LastPlayerName;
    TextStream a = TextStream::Deferred(), b = TextStream::Deferred();
    saved.Write(a);
    loaded.Write(b);
    EXPECT_EQ(a.Text(), b.Text());

    // A name typed with a quote does not break the keys after it.
    EXPECT_EQ(loaded.LastPort, 2300);

    Config missing;
    int loads = 0;
    missing.Hooks.LoadCameraRules = [&] { ++loads; };
    EXPECT_FALSE(missing.Load("NoSuch.w9c"));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(missing.FullScreen);
}

TEST(Config, FormatNamesAndMusicSwitch) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    temp.Write("Config.w9c", "TextureFormat D3DFMT_R5G6B5 MusicEnable 1 FullScreen FALSE");
    Config config;
    int switches = 0;
    config.Hooks.MusicEnabledChanged = [&](bool) { ++switches; };
    ASSERT_TRUE(config.Load());
    EXPECT_EQ(config.TextureFormat, 23);
    EXPECT_FALSE(config.FullScreen);
    EXPECT_EQ(switches, 0);  // unchanged
    config.SetMusicEnabled(false);
    config.SetMusicEnabled(false);
    EXPECT_EQ(switches, 1);
    EXPECT_FALSE(config.IsMusicEnabled());
}

TEST(Config, SurvivesDamagedFiles) {
    Config source;
    source.LastAddress = "host.example";
    TextStream stream = TextStream::Deferred();
    source.Write(stream);
    test::FeedDamagedCopies(stream.Text(), [](std::span<const std::uint8_t> bytes) {
        Config config;
        TextReader reader = TextReader::OverMemory(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        reader.DefineBoolWords();
        return config.Read(reader) && config.LastScenario.size() <= Config::MaxScenarioLength;
    });
}

}  // namespace
}  // namespace w9
