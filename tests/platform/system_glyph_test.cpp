#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/glyph_rasterizer.h"

namespace w9 {
namespace {

std::unique_ptr<FontFace> OpenFace(const FontRequest& request) {
    std::string error;
    std::unique_ptr<FontFace> face = FontFace::Open(request, error);
    EXPECT_TRUE(face) << error;
    return face;
}

bool AnyInk(const GlyphBitmap& glyph) {
    return std::any_of(glyph.Alpha.begin(), glyph.Alpha.end(), [](auto a) { return a > 128; });
}

TEST(GlyphRasterizer, FamilyNamesOfTheDescriptionsFindInstalledLookAlikes) {
    EXPECT_EQ(InstalledFamilyFor("Arial"), "DejaVu Sans");
    EXPECT_EQ(InstalledFamilyFor("times new roman"), "DejaVu Serif");
    EXPECT_EQ(InstalledFamilyFor("DejaVu Sans Mono"), "DejaVu Sans Mono");
    std::unique_ptr<FontFace> face = OpenFace({"Arial", 16});
    ASSERT_TRUE(face);
    EXPECT_NE(face->FileName().find("DejaVuSans"), std::string::npos) << face->FileName();
}

TEST(GlyphRasterizer, LettersHaveInkAndSaneMetrics) {
    std::unique_ptr<FontFace> face = OpenFace({"Arial", 20});
    ASSERT_TRUE(face);
    EXPECT_GE(face->Ascent() + face->Descent(), 20);
    EXPECT_LE(face->Ascent() + face->Descent(), 30);
    // 'A', Cyrillic capital Zhe and small ya.
    for (std::uint8_t code : {std::uint8_t{'A'}, std::uint8_t{0xC6}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE(int(code));
        GlyphBitmap glyph = face->Render(code);
        EXPECT_TRUE(AnyInk(glyph));
        EXPECT_EQ(glyph.Alpha.size(), std::size_t(glyph.Width) * glyph.Height);
        EXPECT_GT(glyph.Advance, 5);
        EXPECT_LT(glyph.Advance, 30);
        EXPECT_GE(glyph.Top, 0);  // nothing stands above the line
        EXPECT_LE(glyph.Top + glyph.Height, face->Ascent() + face->Descent());
    }
    GlyphBitmap space = face->Render(' ');
    EXPECT_FALSE(AnyInk(space));
    EXPECT_GT(space.Advance, 2);
    GlyphBitmap dot = face->Render('.');
    EXPECT_GT(dot.Top, face->Ascent() / 2);  // a full stop sits low
}

TEST(GlyphRasterizer, ExtentsAddAdvancesAndBoldIsWider) {
    std::unique_ptr<FontFace> regular = OpenFace({"Arial", 16});
    std::unique_ptr<FontFace> bold = OpenFace({"Arial", 16, true});
    ASSERT_TRUE(regular && bold);
    TextExtent extent = regular->Measure("AW\xC6");
    EXPECT_EQ(extent.Width, regular->Render('A').Advance + regular->Render('W').Advance +
                                regular->Render(0xC6).Advance);
    EXPECT_EQ(extent.Height, regular->Ascent() + regular->Descent());
    EXPECT_GT(bold->Measure("AW\xC6").Width, extent.Width);
    EXPECT_EQ(regular->Measure("").Width, 0);
}

TEST(GlyphRasterizer, ABadHeightIsRefused) {
    std::string error;
    EXPECT_FALSE(FontFace::Open({"Arial", 0}, error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace w9
