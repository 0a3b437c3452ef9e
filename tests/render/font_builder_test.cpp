// The font tool: descriptions, atlases rendered from installed faces, and the font package.
#include "render/overlay/font_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/files/package_reader.h"
#include "render/render_fixture.h"

namespace w9 {
namespace {

std::string Description(std::string_view flags) {
    std::string text = "// screen widths up to 1152\nRESOLUTION 1024\n";
    for (int slot = 0; slot < FontSlotCount; ++slot) {
        text += fmt::format("Font \"Arial\" {} {}\n", 8 + slot % 3, slot == 2 ? flags : "0");
    }
    return text + "END\n";
}

TEST(FontBuilder, DescriptionNamesElevenFontsABlockWithFlagSums) {
    std::string error;
    auto blocks = ReadFontPackDescription(Description("BOLD+FRAMED"), "FontMaker.ini", error);
    ASSERT_TRUE(blocks) << error;
    ASSERT_EQ(blocks->size(), 1u);
    EXPECT_EQ((*blocks)[0].Resolution, 1024);
    EXPECT_EQ((*blocks)[0].Fonts[2].Flags, std::uint32_t(FontBold | FontFramed));
    EXPECT_EQ((*blocks)[0].Fonts[1].PointSize, 9);
    EXPECT_EQ((*blocks)[0].Fonts[0].Face, "Arial");
    EXPECT_FALSE(ReadFontPackDescription("RESOLUTION 800 Font \"Arial\" 8 0 END", "x", error));
    EXPECT_NE(error.find("eleven"), std::string::npos);
}

TEST(FontBuilder, AtlasHoldsEveryCharacterWithTheirCellsApart) {
    std::string error;
    auto record = BuildGlyphCacheRecord({"Arial", 10, 0}, error);
    ASSERT_TRUE(record) << error;
    CellLayout layout = LayOutCells(record->Cells, record->Width);
    EXPECT_LE(layout.Bottom, record->Height);
    // 10 points at 96 pixels per inch are 13 pixels: cells are a line high plus the margin.
    int a = 'A' - FirstGlyphCode;
    EXPECT_GE(record->Cells[a].Height, 15);
    EXPECT_GT(record->Cells['W' - FirstGlyphCode].Width, record->Cells['i' - FirstGlyphCode].Width);
    // The margin of a cell stays empty; its inside holds ink.
    auto pixel = [&](int x, int y) { return record->Pixels[std::size_t(y) * record->Width + x]; };
    const CellPosition& at = layout.Positions[a];
    int ink = 0;
    for (int y = at.Y; y < at.Y + record->Cells[a].Height; ++y) {
        EXPECT_EQ(pixel(at.X, y).Code, AtlasCode::Empty);
        for (int x = at.X; x < at.X + record->Cells[a].Width; ++x) {
            ink += pixel(x, y).Code == AtlasCode::Glyph;
        }
    }
    EXPECT_GT(ink, 10);
}

class FontPackTest : public test::RenderFixture {};

TEST_F(FontPackTest, PackageHoldsOneFontFileForEachResolutionThatTheTableLoads) {
    std::string error;
    ASSERT_TRUE(
        BuildFontPacks(Description("FRAMED"), "FontMaker.ini", Folder.Path() / "Fonts.w9p", error))
        << error;
    PackageReader package(Folder.Path() / "Fonts.w9p");
    ASSERT_TRUE(package.IsOpen());
    ASSERT_TRUE(package.HasEntry("Fonts_1024.fnt"));
    Device = test::MakeSilentDevice();
    FontTable table;
    ASSERT_TRUE(table.LoadForScreen(800, *Device));
    EXPECT_EQ(table.Font(2)->Flags(), std::uint32_t(FontFramed));
    EXPECT_GT(table.TextWidth("Mercenary", 0), 30);
    EXPECT_FALSE(table.LoadForScreen(1600, *Device));  // no Fonts_1280.fnt
    EXPECT_EQ(CountSerious("Fonts_1280.fnt"), 1);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

// The starter data's description makes every font file of the game.
TEST_F(FontPackTest, StarterDescriptionBuildsTheThreeFontFiles) {
    std::ifstream in(std::filesystem::path(W9_SOURCE_DIR) / "assets" / "fonts" / "FontMaker.ini");
    std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text.empty());
    std::string error;
    ASSERT_TRUE(BuildFontPacks(text, "FontMaker.ini", Folder.Path() / "Fonts.w9p", error)) << error;
    Device = test::MakeSilentDevice();
    for (int width : {800, 1280, 1920}) {
        FontTable table;
        ASSERT_TRUE(table.LoadForScreen(width, *Device)) << width;
        EXPECT_GT(table.TextHeight("Hg", 6), 10) << width;
    }
}

}  // namespace
}  // namespace w9
