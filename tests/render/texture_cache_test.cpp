// The texture cache: keys, pictures with their options, the stand-by for what is missing, sprite
// descriptions chosen by screen and language, frame lists in time, and dropping textures.
#include "render/textures/texture_cache.h"

#include <gtest/gtest.h>

#include "core/files/package_writer.h"
#include "core/files/resource_packages.h"
#include "platform/gfx/device.h"
#include "render/render_fixture.h"
#include "render/textures/texture_resource.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using test::MakeBmp;
using test::MakeTga;

gfx::Image Filled(int width, int height, gfx::Color colour) {
    return gfx::Image(width, height, colour);
}

class TextureCacheTest : public test::RenderFixture {};

TEST(TextureKeys, UpperCasedNameAndOptions) {
    EXPECT_EQ(PlainTextureKey("bmp\\Main\\a.bmp", "", 1, -1), "BMP\\MAIN\\A.BMP??1?-1");
    EXPECT_EQ(PlainTextureKey("a.tga", "a_alpha.bmp", -1, 256), "A.TGA?A_ALPHA.BMP?-1?256");
    EXPECT_EQ(ColourKeyedTextureKey("bmp\\x.bmp", GuiColourKey, 1, -1), "BMP\\X.BMP?FF000000?1?-1");
    EXPECT_EQ(ColourKeyedTextureKey("x", 0x00ABCDEF, 2, 64), "X?ABCDEF?2?64");
}

TEST_F(TextureCacheTest, SameNameInAnyCaseIsOneResourceAndOptionsMakeOthers) {
    Folder.Write("bmp/Main/Button.bmp", MakeBmp(Filled(4, 2, 0xFF112233)));
    TextureCache& cache = Textures();
    TextureResource* keyed = cache.GetBmpTexture("Button.bmp", "Main\\");
    EXPECT_EQ(cache.GetBmpTexture("BUTTON.BMP", "main\\"), keyed);
    EXPECT_EQ(keyed->CacheKey, "BMP\\MAIN\\BUTTON.BMP?FF000000?1?-1");
    TextureResource* plain = cache.GetTexture("bmp\\Main\\Button.bmp");
    TextureResource* small = cache.GetTexture("bmp\\Main\\Button.bmp", {}, false, 2);
    TextureResource* mipped = cache.FindOrLoadTexture("bmp\\Main\\Button.bmp", {}, -1, -1);
    EXPECT_NE(plain, keyed);
    EXPECT_NE(small, plain);
    EXPECT_NE(mipped, plain);
    EXPECT_EQ(cache.Size(), 4u);
    EXPECT_EQ(keyed->Width, 4);
    EXPECT_EQ(keyed->Height, 2);
    EXPECT_TRUE(keyed->IsPicture());
    EXPECT_TRUE(SeriousLines.empty());
}

TEST_F(TextureCacheTest, MaximumSizeClampsEachSideButKeepsTheFileSize) {
    Folder.Write("media/wide.tga", MakeTga(Filled(512, 256, 0xFF808080)));
    TextureCache& cache = Textures();
    TextureResource* wide = cache.GetTexture("media\\wide.tga", {}, false, 256);
    auto info = Device->Info(cache.TextureOf(wide));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Width, 256);
    EXPECT_EQ(info->Height, 256);
    EXPECT_EQ(wide->Width, 512);
    EXPECT_EQ(wide->Height, 256);
}

TEST_F(TextureCacheTest, ColourKeyMakesOpaqueBlackTransparentButTgaKeepsItsAlpha) {
    gfx::Image picture = Filled(2, 1, 0xFF000000);
    picture.At(1, 0) = 0xFF00FF00;
    Folder.Write("bmp/keyed.bmp", MakeBmp(picture));
    Folder.Write("bmp/keyed.tga", MakeTga(picture));
    TextureCache& cache = Textures();
    TextureResource* bmp = cache.GetBmpTexture("keyed.bmp");
    TextureResource* tga = cache.GetBmpTexture("keyed.tga");
    auto bmpPixels = Device->Pixels(cache.TextureOf(bmp));
    EXPECT_EQ(bmpPixels.At(0, 0), 0x00000000u);
    EXPECT_EQ(bmpPixels.At(1, 0), 0xFF00FF00u);
    EXPECT_EQ(Device->Pixels(cache.TextureOf(tga)).At(0, 0), 0xFF000000u);
    EXPECT_TRUE(tga->AlphaKnown && tga->HasAlphaPixels);
    EXPECT_TRUE(cache.HasAlpha(bmp));
    EXPECT_TRUE(cache.IsPixelTransparent(bmp, 0, 0, true));
    EXPECT_FALSE(cache.IsPixelTransparent(bmp, 1, 0, false));
    EXPECT_TRUE(cache.IsPixelTransparent(bmp, 2, 0, false));  // outside
}

TEST_F(TextureCacheTest, AlphaPictureGivesItsBlueChannelAsAlpha) {
    Folder.Write("media/tree.bmp", MakeBmp(Filled(2, 2, 0xFF204060)));
    gfx::Image alpha = Filled(2, 2, 0xFF0000FF);
    alpha.At(0, 0) = 0xFF000010;
    Folder.Write("media/tree_a.bmp", MakeBmp(alpha));
    TextureCache& cache = Textures();
    TextureResource* tree = cache.GetTexture("media\\tree.bmp", "media\\tree_a.bmp");
    EXPECT_EQ(tree->CacheKey, "MEDIA\\TREE.BMP?MEDIA\\TREE_A.BMP?1?-1");
    auto pixels = Device->Pixels(cache.TextureOf(tree));
    EXPECT_EQ(pixels.At(0, 0), 0x10204060u);
    EXPECT_EQ(pixels.At(1, 1), 0xFF204060u);
    // A named alpha picture that is not there is not asked for.
    EXPECT_EQ(cache.GetTexture("media\\tree.bmp", "media\\none.bmp"),
              cache.GetTexture("media\\tree.bmp"));
}

TEST_F(TextureCacheTest, MissingPictureIsLoggedOnceAndShownAsTheStandBy) {
    Folder.Write("bmp/MissingTexture.bmp", MakeBmp(Filled(8, 8, 0xFFFF00FF)));
    TextureCache& cache = Textures();
    cache.SetFrameCounter(0);
    TextureResource* missing = cache.GetBmpTexture("Nothing.bmp");
    for (int frame = 1; frame < 20; ++frame) {
        cache.SetFrameCounter(frame);
        EXPECT_EQ(cache.GetBmpTexture("Nothing.bmp"), missing);
        gfx::TextureId shown = cache.TextureOf(missing);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Device->Pixels(shown).At(3, 3), 0xFFFF00FFu);
        cache.ReleaseUnusedTextures(true);
    }
    EXPECT_EQ(CountSerious("Nothing.bmp"), 1);
    EXPECT_TRUE(missing->Failed);
    EXPECT_EQ(missing->Width, 8);
}

TEST_F(TextureCacheTest, UndecodablePictureIsLoggedOnceAsInvalid) {
    Folder.Write("bmp/broken.bmp", "BM this is no picture");
    TextureCache& cache = Textures();
    TextureResource* broken = cache.GetBmpTexture("broken.bmp");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(cache.TextureOf(broken));
    EXPECT_EQ(CountSerious("Invalid resource bmp\\broken.bmp"), 1);
}

TEST_F(TextureCacheTest, ReleaseKeepsRecentPinnedSpritesAndListsAndReloadsLater) {
    Folder.Write("bmp/a.bmp", MakeBmp(Filled(2, 2, 0xFF010203)));
    Folder.Write("bmp/b.bmp", MakeBmp(Filled(2, 2, 0xFF040506)));
    TextureCache& cache = Textures();
    cache.SetFrameCounter(10);
    TextureResource* old = cache.GetBmpTexture("a.bmp");
    TextureResource* recent = cache.GetBmpTexture("b.bmp");
    cache.SetFrameCounter(14);
    cache.TextureOf(recent);
    cache.SetFrameCounter(16);
    cache.ReleaseUnusedTextures(false);
    EXPECT_FALSE(old->Texture);
    EXPECT_TRUE(recent->Texture);

    // Dropped pictures come back at their next use, with their pixels and size.
    gfx::TextureId again = cache.TextureOf(old);
    ASSERT_TRUE(again);
    EXPECT_EQ(Device->Pixels(again).At(1, 1), 0xFF010203u);
    EXPECT_EQ(old->Width, 2);

    recent->Pinned = true;
    cache.ReleaseUnusedTextures(true);
    EXPECT_FALSE(old->Texture);
    EXPECT_TRUE(recent->Texture);
}

constexpr std::string_view TwoResolutions =
    "ID 1 Resolution 1024 MasterName \"sheet.bmp\" StartX 10 StartY 20 Width 30 Height 40\n"
    "ID 2 MasterName \"sheet.bmp\" StartX 1 StartY 2 Width 3 Height 4\n";

TEST_F(TextureCacheTest, SpriteBlockForTheScreenWidthIsTakenAsWrittenOthersAreScaled) {
    Folder.Write("bmp/Main/sheet.bmp", MakeBmp(Filled(64, 64, 0xFF808080)));
    Folder.Write("bmp/Main/icon.w9b", TwoResolutions);
    struct Case {
        int Width, Height;
        SpriteRect Rect;
        float ScaleX, ScaleY;
    };
    for (const Case& c :
         {Case{800, 600, {1, 4, 2, 6}, 1, 1}, Case{1024, 768, {10, 40, 20, 60}, 1, 1},
          Case{1600, 1200, {1, 4, 2, 6}, 2, 2}}) {
        Cache.reset();
        TextureCache& cache = Textures({.ScreenWidth = c.Width, .ScreenHeight = c.Height});
        TextureResource* icon = cache.GetBmpTexture("icon.w9b", "Main\\");
        ASSERT_TRUE(icon->IsSprite()) << c.Width;
        EXPECT_EQ(icon->Rect, c.Rect) << c.Width;
        EXPECT_FLOAT_EQ(icon->ScaleX, c.ScaleX) << c.Width;
        EXPECT_FLOAT_EQ(icon->ScaleY, c.ScaleY) << c.Width;
        EXPECT_FLOAT_EQ(icon->Width, c.Rect.Width() * c.ScaleX);
        EXPECT_EQ(icon->Master, cache.GetBmpTexture("sheet.bmp", "Main\\"));
    }
}

TEST_F(TextureCacheTest, SpriteBlocksOfAnotherLanguageAreSkipped) {
    Folder.Write("bmp/sheet.bmp", MakeBmp(Filled(64, 64, 0xFF808080)));
    Folder.Write("bmp/title.w9b",
                 "Resolution 800 MasterName \"sheet.bmp\" X 5 Y 5 W 5 H 5 Language Deutsch\n"
                 "MasterName \"sheet.bmp\" X 7 Y 8 W 9 H 10 SetSizeX 18 SetSizeY 5 Language "
                 "English\n");
    TextureResource* title = Textures().GetBmpTexture("title.w9b");
    EXPECT_EQ(title->Rect, (SpriteRect{7, 16, 8, 18}));
    EXPECT_FLOAT_EQ(title->ScaleX, 2);
    EXPECT_FLOAT_EQ(title->ScaleY, 0.5f);
    EXPECT_FLOAT_EQ(title->Width, 18);
    EXPECT_FLOAT_EQ(title->Height, 5);
}

TEST_F(TextureCacheTest, FrameListShowsEachFrameForItsShareOfThePeriod) {
    for (int i = 0; i < 4; ++i) {
        Folder.Write("media/fire/f" + std::to_string(i) + ".bmp",
                     MakeBmp(Filled(i + 1, 1, 0xFF000001u + std::uint32_t(i))));
    }
    Folder.Write("media/fire/fire.ifl",
                 "Period 2\r\nf0.bmp\r\n\r\n// a comment\r\nf1.bmp\nf2.bmp\r\n  f3.bmp  \r\n");
    TextureCache& cache = Textures();
    TextureResource* fire = cache.GetTexture("media\\fire\\fire.ifl");
    ASSERT_TRUE(fire->IsFrameList());
    ASSERT_EQ(fire->Frames.size(), 4u);
    auto shown = [&] { return Device->Pixels(cache.TextureOf(fire)).At(0, 0); };
    EXPECT_EQ(shown(), 0xFF000001u);
    cache.Animate(0);
    EXPECT_EQ(shown(), 0xFF000001u);
    cache.Animate(0.5f);
    EXPECT_EQ(shown(), 0xFF000002u);
    EXPECT_EQ(fire->Width, 2);
    cache.Animate(1.0f);
    EXPECT_EQ(shown(), 0xFF000004u);
    cache.Animate(0.5f);
    EXPECT_EQ(shown(), 0xFF000001u);
}

TEST_F(TextureCacheTest, DescriptionsThatNameThemselvesEndInTheStandBy) {
    Folder.Write("bmp/loop.ifl", "loop.ifl\nloop.ifl\nloop.ifl\n");
    Folder.Write("bmp/ring.w9b", "MasterName \"ring.w9b\" X 0 Y 0 W 1 H 1\n");
    Folder.Write("bmp/still.ifl", "Period 0\nMissingTexture.bmp\nMissingTexture.bmp\n");
    Folder.Write("bmp/MissingTexture.bmp", MakeBmp(Filled(8, 8, 0xFFFF00FF)));
    TextureCache& cache = Textures();
    TextureResource* loop = cache.GetTexture("bmp\\loop.ifl");
    TextureResource* ring = cache.GetBmpTexture("ring.w9b");
    EXPECT_TRUE(cache.TextureOf(loop));
    EXPECT_TRUE(cache.TextureOf(ring));
    EXPECT_GE(CountSerious("names itself"), 2);
    // A period of 0 does not move.
    TextureResource* still = cache.GetTexture("bmp\\still.ifl");
    cache.Animate(1);
    EXPECT_EQ(still->CurrentFrame, 0);
}

TEST_F(TextureCacheTest, TranslucencyNeedsTenPercentOfThePixels) {
    gfx::Image mostlyOpaque = Filled(10, 10, 0xFFFFFFFF);
    for (int x = 0; x < 9; ++x) mostlyOpaque.At(x, 0) = 0x80FFFFFF;
    Folder.Write("media/nine.tga", MakeTga(mostlyOpaque));
    mostlyOpaque.At(9, 0) = 0x80FFFFFF;
    Folder.Write("media/ten.tga", MakeTga(mostlyOpaque));
    Folder.Write("media/tiny.tga", MakeTga(Filled(3, 3, 0xFFFFFFFF)));
    TextureCache& cache = Textures();
    TextureResource* nine = cache.GetTexture("media\\nine.tga");
    EXPECT_FALSE(cache.HasTranslucency(nine));
    EXPECT_TRUE(nine->HasAlphaPixels);
    EXPECT_TRUE(cache.HasTranslucency(cache.GetTexture("media\\ten.tga")));
    // Fewer than ten pixels need none.
    EXPECT_TRUE(cache.HasTranslucency(cache.GetTexture("media\\tiny.tga")));
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(TextureCacheTest, CopyTextureRectIsCutToBothTextures) {
    TextureCache& cache = Textures();
    auto source = cache.CreateBlank(4, 4);
    auto target = cache.CreateBlank(4, 4);
    auto in = Device->EditPixels(source->Texture, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) in.At(x, y) = gfx::Color(0xFF000000u + y * 16 + x);
    }
    target->Pinned = false;
    // Reaches past the source's right edge and the target's bottom and left edges.
    cache.CopyTextureRect(source.get(), 2, 1, target.get(), -1, 2, 5, 5);
    auto out = Device->Pixels(target->Texture);
    EXPECT_EQ(out.At(0, 2), 0xFF000013u);
    EXPECT_EQ(out.At(0, 3), 0xFF000023u);
    EXPECT_EQ(out.At(1, 2), 0u);
    EXPECT_EQ(out.At(0, 1), 0u);
    EXPECT_TRUE(target->Pinned);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

// Damaged descriptions and lists end in a picture (perhaps the stand-by), never in a hang.
TEST_F(TextureCacheTest, DamagedDescriptionsAndListsStillGiveAPicture) {
    Folder.Write("bmp/sheet.bmp", MakeBmp(Filled(16, 16, 0xFF808080)));
    Folder.Write("bmp/MissingTexture.bmp", MakeBmp(Filled(8, 8, 0xFFFF00FF)));
    test::DamageOptions options;
    options.FlippedCopies = 300;
    auto feed = [&](std::string_view name, std::string_view good) {
        test::FeedDamagedCopies(
            std::span(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
            [&](std::span<const std::uint8_t> bytes) {
                Folder.Write(
                    std::string("bmp/") + std::string(name),
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                Cache.reset();
                TextureCache& cache = Textures();
                TextureResource* resource = cache.GetBmpTexture(name);
                cache.Animate(0.3f);
                return bool(cache.TextureOf(resource));
            },
            options);
    };
    feed("any.w9b",
         "ID 1 Resolution 1024 MasterName \"sheet.bmp\" X 1 Y 2 W 3 H 4\n"
         "MasterName \"sheet.bmp\" X 1 Y 2 W 3 H 4 ScaleX 2 ScaleY 3 Language English\n");
    feed("any.ifl", "Period 0.5\r\nsheet.bmp\r\nMissingTexture.bmp\r\n");
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(TextureCacheTest, PicturesComeFromThePicturePackagesTheCacheOpens) {
    PackageWriter package;
    package.Add("bmp\\Packed.bmp", MakeBmp(Filled(3, 2, 0xFF0000FF)));
    ASSERT_FALSE(package.Write(Folder.Path() / "bmp0.w9p"));
    Installed<ResourcePackages> packages;
    {
        TextureCache& cache = Textures();
        TextureResource* packed = cache.GetBmpTexture("Packed.bmp");
        EXPECT_FALSE(packed->Failed);
        EXPECT_EQ(packed->Width, 3);
        EXPECT_EQ(packages->Packages(ResourceKind::Picture).size(), 1u);
        Cache.reset();
    }
    EXPECT_TRUE(packages->Packages(ResourceKind::Picture).empty());
}

}  // namespace
}  // namespace w9
