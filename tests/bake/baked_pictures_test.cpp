#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/game_folder.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "render/textures/texture_cache.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

struct PictureLoad : ::testing::Test {
    PictureLoad() {
        ResetLogForTests();
        SetLogConsole([this](std::string_view line, ConsoleColour colour) {
            if (colour == ConsoleColour::Red) Serious.emplace_back(line);
        });
        std::string error;
        Device = gfx::Device::Create({.Kind = gfx::BackendKind::Silent, .Width = 64, .Height = 48},
                                     error);
        EXPECT_TRUE(Device) << error;
    }
    ~PictureLoad() override {
        SetLogConsole({});
        ResetLogForTests();
    }

    Installed<GameFolder> Folder{BakedStarterData()};
    std::unique_ptr<gfx::Device> Device;
    std::vector<std::string> Serious;
};

// Every sprite the baker made loads through the game's cache from a sheet that holds its
// rectangle, on screens of every width the menus know.
TEST_F(PictureLoad, EverySpriteLoadsFromItsSheet) {
    std::vector<std::string> sprites;
    std::filesystem::path bmp = BakedStarterData() / "bmp";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bmp)) {
        if (entry.path().extension() == ".w9b") {
            sprites.push_back(std::filesystem::relative(entry.path(), bmp).generic_string());
        }
    }
    ASSERT_GT(sprites.size(), 150u);
    for (int width : {800, 1024, 1280}) {
        TextureCache cache(*Device, {.ScreenWidth = width, .ScreenHeight = width * 3 / 4});
        for (const std::string& name : sprites) {
            TextureResource* sprite = cache.GetBmpTexture(name);
            ASSERT_NE(sprite, nullptr) << name;
            ASSERT_TRUE(sprite->IsSprite()) << name;
            ASSERT_NE(sprite->Master, nullptr) << name;
            EXPECT_TRUE(cache.TextureOf(sprite)) << name;
            EXPECT_LE(sprite->Rect.Bottom, sprite->Master->SourceHeight) << name;
            EXPECT_LE(sprite->Rect.Right, sprite->Master->SourceWidth) << name;
        }
    }
    EXPECT_TRUE(Serious.empty()) << Serious.front();
}

// A menu button is as wide as its layout asks on every screen: 232 units of an 800-unit width.
TEST_F(PictureLoad, AButtonScalesWithTheScreen) {
    for (int width : {800, 1024, 1152, 1280}) {
        TextureCache cache(*Device, {.ScreenWidth = width, .ScreenHeight = width * 3 / 4});
        TextureResource* button = cache.GetBmpTexture("HUD\\Menu\\NewMainMenu\\NewGameBtn.w9b");
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->Width, 232.0 * width / 800, 1.0) << width;
    }
}

// A pointer is drawn where its screen puts the hot spot: the menus' sight has it in its centre,
// the bullet of the hero's making and the field's arrow at their top-left corner. A picture
// drawn round its centre for a hot spot at the corner puts every click beside its mark.
TEST(PointerPictures, AreSolidAtTheirHotSpot) {
    struct Case {
        const char* Sheet;
        float HotX, HotY;  // the hot spot as a share of the picture's size
    };
    for (const Case& c : {Case{"HUD/Menu/Cursors/CurMENUTarget.tga", 0.5f, 0.5f},
                          Case{"HUD/Menu/Cursors/CurMENUBullet.tga", 0, 0},
                          Case{"NewController/Options.tga", 0, 0}}) {
        std::ifstream in(BakedStarterData() / "bmp" / c.Sheet, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        std::optional<gfx::Image> picture =
            gfx::DecodeImage(std::as_bytes(std::span(bytes)), c.Sheet, error);
        ASSERT_TRUE(picture) << error;
        int hotX = static_cast<int>(c.HotX * static_cast<float>(picture->Width));
        int hotY = static_cast<int>(c.HotY * static_cast<float>(picture->Height));
        bool solid = false;
        for (int y = std::max(hotY - 2, 0); y <= std::min(hotY + 2, picture->Height - 1); ++y) {
            for (int x = std::max(hotX - 2, 0); x <= std::min(hotX + 2, picture->Width - 1); ++x) {
                solid = solid || (picture->At(x, y) >> 24) >= 0x80;
            }
        }
        EXPECT_TRUE(solid) << c.Sheet << " is clear round its hot spot " << hotX << ", " << hotY;
    }
}

}  // namespace
}  // namespace w9
