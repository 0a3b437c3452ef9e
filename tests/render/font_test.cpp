// Glyph cache records, the cell layout, text quads, measuring and shortening texts.
#include <gtest/gtest.h>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "render/block_font.h"
#include "render/overlay/font_table.h"
#include "render/overlay/glyph_atlas.h"
#include "render/overlay/overlay_queue.h"
#include "render/overlay/texture_font.h"
#include "render/render_fixture.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using test::BlockGlyphHeight;
using test::BlockGlyphWidth;

TEST(GlyphAtlas, CellsWrapBelowTheTallestCellIncludingTheOneThatWraps) {
    std::array<GlyphCell, GlyphCount> cells{};
    cells[0] = {10, 5};
    cells[1] = {50, 8};  // 50 + 13 + 1 reaches 64: wraps, but its height counts for row 0
    cells[2] = {5, 3};
    CellLayout layout = LayOutCells(cells, 64);
    EXPECT_EQ(layout.Positions[0].X, 0);
    EXPECT_EQ(layout.Positions[0].Y, 0);
    EXPECT_EQ(layout.Positions[1].X, 0);
    EXPECT_EQ(layout.Positions[1].Y, 9);
    EXPECT_EQ(layout.Positions[2].X, 53);
    EXPECT_EQ(layout.Positions[2].Y, 9);
}

TEST(GlyphAtlas, RecordRoundTripsAndDecodesTexels) {
    GlyphCacheRecord record = test::MakeBlockFontRecord(FontFramed);
    record.Pixels[0] = {AtlasCode::Outline, 0};
    record.Pixels[1] = {AtlasCode::Glyph, 0x40};
    ByteWriter writer;
    WriteGlyphCacheRecord(record, writer);
    ByteReader reader(writer.Data(), "font");
    auto read = ReadGlyphCacheRecord(reader);
    ASSERT_TRUE(read);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(read->Cells[33].Width, record.Cells[33].Width);
    std::vector<Argb> framed = DecodeAtlasTexels(*read);
    EXPECT_EQ(framed[0], 0xFF000000u);
    EXPECT_EQ(framed[1], 0x40FFFFFFu);  // a glyph pixel is white, its intensity the alpha
    EXPECT_EQ(framed[2], 0u);
    read->Flags = 0;
    std::vector<Argb> plain = DecodeAtlasTexels(*read);
    EXPECT_EQ(plain[0], 0u);
    EXPECT_EQ(plain[1], 0x40FFFFFFu);
}

TEST(GlyphAtlas, DamagedRecordsAreRefusedSafely) {
    GlyphCacheRecord record = test::MakeBlockFontRecord();
    record.Width = 64;  // a smaller atlas keeps the damaged copies quick
    record.Height = 32;
    record.Pixels.assign(64 * 32, {AtlasCode::Glyph, 7});
    ByteWriter writer;
    WriteGlyphCacheRecord(record, writer);
    test::FeedDamagedCopies(writer.Data(), [](std::span<const std::uint8_t> bytes) {
        ByteReader reader(bytes, "font");
        bool ok = ReadGlyphCacheRecord(reader).has_value();
        EXPECT_EQ(ok, reader.Ok());
        return ok;
    });
}

class FontTest : public test::RenderFixture {
protected:
    FontTest() {
        Device = test::MakeSilentDevice();
        auto font = std::make_unique<TextureFont>();
        font->SetAtlas(test::MakeBlockFontRecord(), *Device);
        Fonts.SetFont(0, std::move(font));
    }
    const TextureFont& Font() const { return *Fonts.Font(0); }

    FontTable Fonts;
};

TEST_F(FontTest, GlyphsAreSizedByTheirCellsAndFramedOnesIncludeTheOutline) {
    const GlyphRect& a = Font().Glyph('A');
    EXPECT_FLOAT_EQ(a.Width, float(BlockGlyphWidth('A')));
    EXPECT_FLOAT_EQ(a.Height, float(BlockGlyphHeight));
    TextureFont framed;
    framed.SetAtlas(test::MakeBlockFontRecord(FontFramed), *Device);
    const GlyphTexels& inner = a.Texels;
    const GlyphTexels& outer = framed.Glyph('A').Texels;
    EXPECT_EQ(outer.Left, inner.Left - 1);
    EXPECT_EQ(outer.Top, inner.Top - 1);
    EXPECT_EQ(outer.Right, inner.Right + 1);
    EXPECT_EQ(outer.Bottom, inner.Bottom + 1);
    // The upper codes have rectangles of their own.
    EXPECT_NE(Font().Glyph(0xE0).Texels.Top, Font().Glyph('A').Texels.Top);
}

TEST_F(FontTest, TextQuadsStartAtThePenAndLineFeedsGoBackOneLineLower) {
    std::vector<TextVertex> quads;
    Font().AppendText(quads, 10, 20, 0xFFFFFFFF, "   ");
    EXPECT_TRUE(quads.empty());

    Font().AppendText(quads, 10, 20, 0xFF00FF00, "A B\nB\x01");
    ASSERT_EQ(quads.size(), 18u);
    float widthA = float(BlockGlyphWidth('A')), widthSpace = float(BlockGlyphWidth(' '));
    EXPECT_FLOAT_EQ(quads[0].X, 9.5f);
    EXPECT_FLOAT_EQ(quads[0].Y, 19.5f);
    EXPECT_FLOAT_EQ(quads[5].X, 9.5f + widthA);
    EXPECT_FLOAT_EQ(quads[5].Y, 19.5f + BlockGlyphHeight);
    EXPECT_FLOAT_EQ(quads[6].X, 9.5f + widthA + widthSpace);
    EXPECT_FLOAT_EQ(quads[12].X, 9.5f);
    EXPECT_FLOAT_EQ(quads[12].Y, 19.5f + BlockGlyphHeight);
    EXPECT_EQ(quads[12].Colour, 0xFF00FF00u);
}

TEST_F(FontTest, MeasuresCountPrintableGlyphsOnly) {
    EXPECT_EQ(Fonts.TextWidth("", 0), 0);
    EXPECT_EQ(Fonts.TextWidth("\x01\x02\n", 0), 0);
    EXPECT_EQ(Fonts.TextWidth("AB", 0), BlockGlyphWidth('A') + BlockGlyphWidth('B'));
    EXPECT_EQ(Fonts.TextHeight("", 0), 0);
    EXPECT_EQ(Fonts.TextHeight("A", 0), BlockGlyphHeight);
    EXPECT_EQ(Fonts.TextWidth("A", 7), 0);  // no font in that slot
}

TEST_F(FontTest, TruncateKeepsTheLongestStartThatFitsWithDots) {
    int dots = Fonts.TextWidth("...", 0);
    int abc = Fonts.TextWidth("ABC", 0);
    EXPECT_EQ(Fonts.TruncateString("ABC", 0, abc), "ABC");
    EXPECT_EQ(Fonts.TruncateString("ABC", 0, dots - 1), "...");
    // "A" + "..." fits below the width, "AB" + "..." does not.
    int width = dots + Fonts.TextWidth("AB", 0);
    EXPECT_EQ(Fonts.TruncateString("ABCDEF", 0, width), "A...");
    EXPECT_LE(Fonts.TextWidth(Fonts.TruncateString("ABCDEF", 0, width), 0), width);
}

TEST_F(FontTest, QueueTextLinesSplitsAtCaretsAndEmptyLinesAddNoHeight) {
    OverlayQueue overlay;
    const std::string& last = QueueTextLines(overlay, Fonts, 5, 7, "A^^B", 0xFFFFFFFF, 0);
    EXPECT_EQ(last, "B");
    ASSERT_EQ(overlay.EntryCount(), 3u);
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& entry : overlay.Entries()) {
        const auto& text = std::get<OverlayQueue::Text>(entry);
        seen.emplace_back(*text.Copy, text.Y);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"A", 7}, {"", 7 + BlockGlyphHeight}, {"B", 7 + BlockGlyphHeight}}));
}

TEST(FontFile, ChosenByScreenWidth) {
    for (auto [width, file] : {std::pair{800, "Fonts_1024.fnt"},
                               {1024, "Fonts_1024.fnt"},
                               {1152, "Fonts_1024.fnt"},
                               {1153, "Fonts_1152.fnt"},
                               {1280, "Fonts_1152.fnt"},
                               {1281, "Fonts_1280.fnt"}}) {
        EXPECT_EQ(FontFileForWidth(width), file) << width;
    }
}

TEST_F(FontTest, FontFileOfElevenRecordsLoadsAndAShortOneKeepsTheFontsBeforeTheDamage) {
    ByteWriter writer;
    for (int slot = 0; slot < FontSlotCount; ++slot) {
        WriteGlyphCacheRecord(test::MakeBlockFontRecord(slot == 3 ? std::uint32_t(FontBold) : 0u),
                              writer);
    }
    FontTable table;
    ASSERT_TRUE(table.Load(writer.Data(), "Fonts_1024.fnt", *Device));
    ASSERT_TRUE(table.Font(10));
    EXPECT_EQ(table.Font(3)->Flags(), FontBold);
    // Cut short in the last record: the ten fonts read before it stay.
    EXPECT_FALSE(
        table.Load(writer.Data().first(writer.Data().size() - 1), "Fonts_1024.fnt", *Device));
    EXPECT_TRUE(table.Font(9));
    EXPECT_FALSE(table.Font(10));
    EXPECT_EQ(CountSerious("Fonts_1024.fnt"), 1);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(FontTest, TextRenderedIntoATextureIsTintedAndCutToIt) {
    TextureCache& cache = Textures();
    auto target = cache.CreateBlank(4, 4);
    target->Pinned = false;
    // 'A' is two pixels wide and six high: from (-1, -1) only its right column shows.
    RenderTextToTexture(cache, Fonts, -1, -1, "A", 0x80FF8000, target.get(), 0);
    auto pixels = Device->Pixels(target->Texture);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(pixels.At(0, y), 0x80FF8000u) << y;
        EXPECT_EQ(pixels.At(1, y), 0u) << y;
    }
    EXPECT_TRUE(target->Pinned);
    RenderTextToTexture(cache, Fonts, 3, 3, "AAAA", 0xFFFFFFFF, target.get(), 0);
    EXPECT_EQ(Device->Pixels(target->Texture).At(3, 3), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace w9
