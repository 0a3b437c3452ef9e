// Pictures and texts through the overlay on OpenGL, checked pixel by pixel.
#include <gtest/gtest.h>

#include "platform/gfx_gl_fixture.h"
#include "render/block_font.h"
#include "render/overlay/font_builder.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

class OverlayPicture : public gfx::GlPicture {
protected:
    void SetUp() override {
        gfx::GlPicture::SetUp();
        m_Textures.emplace(Dev(), TextureSettings{});
    }
    void TearDown() override {
        m_Fonts.Free();
        m_Textures.reset();
        gfx::GlPicture::TearDown();
    }
    TextureCache& Textures() { return *m_Textures; }

    void Flush() { m_Overlay.Flush(Dev(), *m_Textures, m_Fonts); }

    std::optional<TextureCache> m_Textures;
    FontTable m_Fonts;
    OverlayQueue m_Overlay;
};

TEST_F(OverlayPicture, SpriteLandsOnItsPixelsTexelForTexel) {
    auto sheet = Textures().CreateBlank(8, 8);
    auto texels = Dev().EditPixels(sheet->Texture, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            texels.At(x, y) = gfx::MakeColor(255, 30 * x, 30 * y, x == 3 && y == 5 ? 0 : 200);
        }
    }
    // The lower right 4 x 4 of the sheet, as a sprite of its own.
    auto icon = TextureCache::MakeSprite(sheet.get(), {4, 8, 4, 8});
    m_Overlay.QueueSprite(icon.get(), 10, 20);
    m_Overlay.QueueSprite(sheet.get(), 30, 30);
    Flush();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Pixel(10 + x, 20 + y), gfx::MakeColor(255, 30 * (x + 4), 30 * (y + 4), 200))
                << x << "," << y;
        }
    }
    EXPECT_EQ(Pixel(9, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(14, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(10, 24), 0xFF000000u);
    EXPECT_EQ(Pixel(33, 35), gfx::MakeColor(255, 90, 150, 0));
    EXPECT_EQ(Pixel(37, 37), gfx::MakeColor(255, 210, 210, 200));
}

TEST_F(OverlayPicture, BlockTextLandsOnItsPixelsInItsColour) {
    auto font = std::make_unique<TextureFont>();
    font->SetAtlas(test::MakeBlockFontRecord(), Dev());
    m_Fonts.SetFont(0, std::move(font));
    m_Overlay.QueueText(5, 7, "AB", 0xFFFF8000, 0);
    Flush();
    int widthA = test::BlockGlyphWidth('A'), widthB = test::BlockGlyphWidth('B');
    for (int y = 6; y <= 7 + test::BlockGlyphHeight; ++y) {
        for (int x = 4; x <= 5 + widthA + widthB; ++x) {
            bool inside =
                x >= 5 && x < 5 + widthA + widthB && y >= 7 && y < 7 + test::BlockGlyphHeight;
            EXPECT_EQ(Pixel(x, y), inside ? 0xFFFF8000u : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST_F(OverlayPicture, FontTextShowsTheAtlasCoverageOverTheBackground) {
    std::string error;
    auto record = BuildGlyphCacheRecord({"Arial", 12, 0}, error);
    ASSERT_TRUE(record) << error;
    auto font = std::make_unique<TextureFont>();
    font->SetAtlas(*record, Dev());
    const TextureFont& shown = *font;
    m_Fonts.SetFont(0, std::move(font));
    m_Overlay.QueueText(3, 4, "Wg", 0xFFFFFFFF, 0);
    Flush();

    // White over black shows each texel's alpha in its colour, and nothing where the alpha test
    // drops it. (The back buffer's own alpha is blended too, so it is not compared.)
    auto atlas = Dev().Pixels(shown.Texture());
    int penX = 3;
    for (char c : std::string_view("Wg")) {
        const GlyphTexels& g = shown.Glyph(std::uint8_t(c)).Texels;
        for (int y = g.Top; y < g.Bottom; ++y) {
            for (int x = g.Left; x < g.Right; ++x) {
                std::uint32_t alpha = gfx::AlphaOf(atlas.At(x, y));
                std::uint32_t level = alpha >= 8 ? alpha : 0;
                EXPECT_TRUE(Near(Pixel(penX + x - g.Left, 4 + y - g.Top) | 0xFF000000u,
                                 gfx::MakeColor(255, level, level, level), 1))
                    << c << " " << x - g.Left << "," << y - g.Top;
            }
        }
        penX += g.Right - g.Left;
    }
    EXPECT_EQ(Pixel(penX + 2, 4), 0xFF000000u);
}

}  // namespace
}  // namespace w9
